// A call into Qt Widgets, declared here as it would be without Qt's header.
class QApplication {
public:
    static int exec();
};

int main()
{
    return QApplication::exec();
}
