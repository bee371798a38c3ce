#include <QCoreApplication>

#include <iostream>

#include "cli/Cli.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("ics307");
  QCoreApplication::setApplicationVersion(ICS307_VERSION);
  return ics307::Cli().Run(QCoreApplication::arguments(), std::cout, std::cerr);
}
