/*
 * Builds the Qt application object, then returns 0 at once.
 */
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    return 0;
}
