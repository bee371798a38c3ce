// The yardstick for the window's start-up: an empty QWidget, shown and closed.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
