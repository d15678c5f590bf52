#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Camvoy");
    QApplication::setApplicationVersion(CAMVOY_VERSION);
    QMainWindow window;
    window.setWindowTitle("Camvoy");
    window.show();
    return QApplication::exec();
}
