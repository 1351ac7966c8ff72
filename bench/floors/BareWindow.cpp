// The floor of start-up, idle and memory: a Qt program that shows one empty window of the main
// window's size and waits.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(720, 460);
    window.show();
    return app.exec();
}
