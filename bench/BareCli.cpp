// The yardstick for the command-line tool's start-up: a QCoreApplication that prints one line.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream(stdout) << "3500\n";
  return 0;
}
