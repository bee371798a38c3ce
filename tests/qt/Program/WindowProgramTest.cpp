// The ics307-window program itself, started offscreen with --quit-when-shown:
// which port the options lead to, as its status file tells. Only the
// emulated chip, pseudo-terminals and a missing device are used; no run
// here opens a real serial device.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "ChildProcess.h"
#include "PseudoTerminal.h"

using namespace ics307;

class WindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startsOnThePortItIsTold_data();
  void startsOnThePortItIsTold();
  void refusesBadOptions_data();
  void refusesBadOptions();
  void startsOnTheRememberedPortUnlessTold_data();
  void startsOnTheRememberedPortUnlessTold();
  void takesItsReferenceFromTheSettingsFileOrTheCommandLine_data();
  void takesItsReferenceFromTheSettingsFileOrTheCommandLine();
  void takesItsMappingFromTheSettingsFileOrTheCommandLine_data();
  void takesItsMappingFromTheSettingsFileOrTheCommandLine();
  void helpThatCannotBeWrittenIsAFailure();
  void optionsAreCheckedWithoutADisplay_data();
  void optionsAreCheckedWithoutADisplay();
  void withoutADisplayItSaysWhatWorksInstead_data();
  void withoutADisplayItSaysWhatWorksInstead();
  void aPortNameThatIsNotUtf8IsFound();
  void aDeviceLockedByAnotherProgramIsInUseUnderEveryName();
  void aStatusFileThatIsNoRegularFileIsLeftAlone_data();
  void aStatusFileThatIsNoRegularFileIsLeftAlone();
  void aRegularStatusFileIsWrittenInPlace();

 private:
  struct Run {
    int exitCode = -1;
    QString status;
    QString err;
  };
  Run Start(const QStringList& args);

  PseudoTerminal pty_;
  QTemporaryDir dir_;
};

void WindowProgramTest::initTestCase() {
  QVERIFY(pty_.ok());
  QVERIFY(dir_.isValid());
}

WindowProgramTest::Run WindowProgramTest::Start(const QStringList& args) {
  const QString statusFile = dir_.filePath(QStringLiteral("status"));
  QFile::remove(statusFile);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The program's settings file lives under here, never in the real home.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICS307_WINDOW_BINARY),
          args + QStringList{QStringLiteral("--quit-when-shown"), QStringLiteral("--status-file"), statusFile});
  Run r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  QFile f(statusFile);
  if (f.open(QIODevice::ReadOnly)) r.status = QString::fromUtf8(f.readAll()).trimmed();
  return r;
}

void WindowProgramTest::startsOnThePortItIsTold_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("status");
  const QString pts = QString::fromStdString(pty_.slavePath());
  QTest::newRow("--simulate") << QStringList{"--simulate"}
                              << "Emulierter Chip: noch nicht programmiert.";
  // A pseudo-terminal opens; that it has no modem lines shows at the first transfer.
  QTest::newRow("--port pseudo-terminal") << QStringList{"--port", pts}
                                          << QStringLiteral("Port „%1“: offen und bereit.").arg(pts);
  QTest::newRow("--port missing device")
      << QStringList{"--port", "/dev/ics307-no-such-device"}
      << "Port „/dev/ics307-no-such-device“ lässt sich nicht öffnen: Gerät nicht vorhanden";
}

void WindowProgramTest::startsOnThePortItIsTold() {
  QFETCH(QStringList, args);
  QFETCH(QString, status);
  const Run r = Start(args);
  QCOMPARE(r.exitCode, 0);
  QVERIFY2(r.status.startsWith(status), qPrintable(r.status));
}

// The port chosen in the window's menu last time is where it starts; --port
// and --simulate override it for the run and leave it stored. Every row
// names a port or the emulated chip, so none falls back to "COM1:".
void WindowProgramTest::startsOnTheRememberedPortUnlessTold_data() {
  QTest::addColumn<QString>("stored");  // the [window] group's line
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("status");
  const QString pts = QString::fromStdString(pty_.slavePath());
  const QString emulated = QStringLiteral("emulated=true");
  const QString port = QStringLiteral("port=") + pts;
  QTest::newRow("the emulated chip") << emulated << QStringList{}
                                     << "Emulierter Chip: noch nicht programmiert.";
  QTest::newRow("a pseudo-terminal") << port << QStringList{}
                                     << QStringLiteral("Port „%1“: offen und bereit.").arg(pts);
  QTest::newRow("--simulate over the pseudo-terminal")
      << port << QStringList{"--simulate"} << "Emulierter Chip: noch nicht programmiert.";
  QTest::newRow("--port over the emulated chip")
      << emulated << QStringList{"--port", "/dev/ics307-no-such-device"}
      << "Port „/dev/ics307-no-such-device“ lässt sich nicht öffnen";
}

void WindowProgramTest::startsOnTheRememberedPortUnlessTold() {
  QFETCH(QString, stored);
  QFETCH(QStringList, args);
  QFETCH(QString, status);
  const QString folder = dir_.filePath(QStringLiteral("config/ics307"));
  const QString path = folder + QStringLiteral("/ics307.ini");
  QVERIFY(QDir().mkpath(folder));
  {
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QByteArrayLiteral("[window]\n") + stored.toUtf8() + '\n');
  }
  const Run r = Start(args);
  QFile ini(path);
  QVERIFY(ini.open(QIODevice::ReadOnly));
  const QString after = QString::fromUtf8(ini.readAll());
  ini.close();
  QFile::remove(path);
  QCOMPARE(r.exitCode, 0);
  QVERIFY2(r.status.startsWith(status), qPrintable(r.status));
  // What the command line chose is not stored.
  QVERIFY2(after.contains(stored + QLatin1Char('\n')), qPrintable(after));
  QVERIFY2(after.count(QStringLiteral("port=")) + after.count(QStringLiteral("emulated=")) == 1,
           qPrintable(after));
}

void WindowProgramTest::refusesBadOptions_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("message");
  QTest::newRow("both") << QStringList{"--simulate", "--port", "/dev/ics307-no-such-device"}
                        << "exclude each other";
  QTest::newRow("unknown") << QStringList{"--simulate", "--baud", "9600"} << "baud";
  QTest::newRow("stray") << QStringList{"--simulate", "COM2:"} << "COM2:";
  QTest::newRow("reference") << QStringList{"--simulate", "--reference-khz", "30000"}
                             << "\"30000\" kHz is outside the chip's reference input range 5000 to 27000 kHz";
  QTest::newRow("bad --listen") << QStringList{"--simulate", "--listen", "4532"}
                                << "--listen: \"4532\" is not HOST:PORT";
  QTest::newRow("broadcast --listen") << QStringList{"--simulate", "--listen", "255.255.255.255:0"}
                                      << "--listen: \"255.255.255.255:0\" names the broadcast address";
  QTest::newRow("multicast --listen") << QStringList{"--simulate", "--listen", "[ff02::1]:4532"}
                                      << "--listen: \"[ff02::1]:4532\" names a multicast address";
  QTest::newRow("decimal --multiplier") << QStringList{"--simulate", "--multiplier", "0.25"}
                                        << "--multiplier: \"0.25\" is not a multiplier";
  QTest::newRow("--offset-khz with a plus") << QStringList{"--simulate", "--offset-khz", "+9000"}
                                            << "--offset-khz: ";
  QTest::newRow("a mapping without dial range")
      << QStringList{"--simulate", "--offset-khz", "30000"} << "no dial above 0 kHz";
}

void WindowProgramTest::refusesBadOptions() {
  QFETCH(QStringList, args);
  QFETCH(QString, message);
  const Run r = Start(args);
  QCOMPARE(r.exitCode, 2);
  QVERIFY2(r.err.contains(message), qPrintable(r.err));
  QVERIFY(r.status.isEmpty());  // no window came up
}

void WindowProgramTest::takesItsReferenceFromTheSettingsFileOrTheCommandLine_data() {
  QTest::addColumn<QString>("stored");  // the file's reference; empty: none
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("line");    // the status line's reference line; empty: none
  QTest::newRow("nothing stored") << "" << QStringList{} << "";
  QTest::newRow("stored") << "20000.6" << QStringList{} << "Kalibrierte Referenz 20000.6 kHz";
  QTest::newRow("given over stored") << "20000.6" << QStringList{"--reference-khz", "19999.4"}
                                     << "Referenz 19999.4 kHz (--reference-khz)";
  QTest::newRow("unusable stored") << "abc" << QStringList{} << "ist unbrauchbar";
}

// The dial mapping: stored, overridden part by part for the run, or a
// stored one that cannot be used (the window runs without one and says so).
void WindowProgramTest::takesItsMappingFromTheSettingsFileOrTheCommandLine_data() {
  QTest::addColumn<QString>("stored");  // the [mapping] group's lines; empty: none
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("line");    // a part of the status line; empty: no mapping shown
  QTest::newRow("nothing stored") << "" << QStringList{} << "";
  QTest::newRow("stored") << "offset_khz=-12\nmultiplier=4/1\n" << QStringList{}
                          << "Frequenzumsetzung CLK2 = 4 × (Skala − 12 kHz), Skala 512 bis 7512 kHz.";
  QTest::newRow("the offset given over the stored one")
      << "offset_khz=-12\nmultiplier=4/1\n" << QStringList{"--offset-khz", "0"}
      << "Frequenzumsetzung CLK2 = 4 × Skala, Skala 500 bis 7500 kHz.";
  QTest::newRow("both given, inverting") << "" << QStringList{"--offset-khz", "-9000", "--multiplier", "-1"}
                                         << "CLK2 = 9000 kHz − Skala, Skala 1 bis 7000 kHz.";
  QTest::newRow("unusable stored") << "offset_khz=nine\n" << QStringList{}
                                   << "Gespeicherte Frequenzumsetzung in";
}

void WindowProgramTest::takesItsMappingFromTheSettingsFileOrTheCommandLine() {
  QFETCH(QString, stored);
  QFETCH(QStringList, args);
  QFETCH(QString, line);
  const QString folder = dir_.filePath(QStringLiteral("config/ics307"));
  QFile::remove(folder + QStringLiteral("/ics307.ini"));
  if (!stored.isEmpty()) {
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/ics307.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArrayLiteral("[mapping]\n") + stored.toUtf8());
  }
  const Run r = Start(QStringList{"--simulate"} + args);
  QFile::remove(folder + QStringLiteral("/ics307.ini"));
  QCOMPARE(r.exitCode, 0);
  if (line.isEmpty()) {
    QCOMPARE(r.status, QStringLiteral("Emulierter Chip: noch nicht programmiert."));
  } else {
    QVERIFY2(r.status.contains(line), qPrintable(r.status));
  }
}

void WindowProgramTest::takesItsReferenceFromTheSettingsFileOrTheCommandLine() {
  QFETCH(QString, stored);
  QFETCH(QStringList, args);
  QFETCH(QString, line);
  const QString folder = dir_.filePath(QStringLiteral("config/ics307"));
  QFile::remove(folder + QStringLiteral("/ics307.ini"));
  if (!stored.isEmpty()) {
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/ics307.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArrayLiteral("[reference]\nkhz=") + stored.toUtf8() + '\n');
  }
  const Run r = Start(QStringList{"--simulate"} + args);
  QCOMPARE(r.exitCode, 0);
  QVERIFY2(r.status.startsWith(QStringLiteral("Emulierter Chip: noch nicht programmiert.")) ||
               r.status.contains(QStringLiteral("unbrauchbar")),
           qPrintable(r.status));
  // The next tests start the program on the same folder: leave no reference.
  QFile::remove(folder + QStringLiteral("/ics307.ini"));
  if (line.isEmpty()) {
    QCOMPARE(r.status, QStringLiteral("Emulierter Chip: noch nicht programmiert."));
  } else {
    QVERIFY2(r.status.contains(line), qPrintable(r.status));
  }
}

// Standard output on a device that takes nothing: the help is not shown, so
// the program must say so and fail.
void WindowProgramTest::helpThatCannotBeWrittenIsAFailure() {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QStringLiteral("/dev/full"));
  p.start(QStringLiteral(ICS307_WINDOW_BINARY), {QStringLiteral("--help")});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 1);
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  QVERIFY2(err.contains(QStringLiteral("ics307-window: cannot write the output: No space left on device")),
           qPrintable(err));
}

void WindowProgramTest::optionsAreCheckedWithoutADisplay_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "--simulate" << "";
  QTest::newRow("-h with a port") << QStringList{"--port", "/dev/ics307-no-such-device", "-h"} << 0
                                  << "--status-file" << "";
  QTest::newRow("unknown option") << QStringList{"--baud", "9600"} << 2 << "" << "baud";
  QTest::newRow("both ports") << QStringList{"--simulate", "--port", "/dev/ics307-no-such-device"}
                              << 2 << "" << "exclude each other";
  QTest::newRow("stray argument") << QStringList{"COM2:"} << 2 << "" << "COM2:";
  // The toolkit's own options still reach it: with them the window comes up.
  QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen", "--simulate",
                                                      "--quit-when-shown"}
                                       << 0 << "" << "";
}

// No display at all: the help and the refusal of a bad option must still
// come out, which they cannot once a QApplication has looked for a display.
void WindowProgramTest::optionsAreCheckedWithoutADisplay() {
  QFETCH(QStringList, args);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    env.remove(QString::fromLatin1(name));
  }
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICS307_WINDOW_BINARY), args);
  QVERIFY(p.waitForFinished(60000));
  const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
  const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QVERIFY2(p.exitCode() == exitCode, qPrintable(stdErr));
  QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
  QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
  if (exitCode == 0 && !out.isEmpty()) {
    QVERIFY2(stdOut.startsWith(QStringLiteral("Usage: %1 ").arg(QStringLiteral(ICS307_WINDOW_BINARY))),
             qPrintable(stdOut));
  }
}

namespace {

// An X display number no server listens on: neither its socket file nor
// the abstract socket of that name is in the kernel's list of Unix sockets.
QString UnservedDisplay() {
  QFile sockets(QStringLiteral("/proc/net/unix"));
  const QByteArray list = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
  for (int n = 4700; n < 4800; ++n) {
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
    if (!list.contains(socket + '\n') && !QFile::exists(QString::fromLatin1(socket))) {
      return QStringLiteral(":%1").arg(n);
    }
  }
  return {};
}

}  // namespace

void WindowProgramTest::withoutADisplayItSaysWhatWorksInstead_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QStringList>("environment");  // NAME=VALUE; the rest of the display's variables unset
  QTest::addColumn<QString>("why");              // part of the line; empty: the window comes up
  const QString unserved = UnservedDisplay();
  QVERIFY(!unserved.isEmpty());
  // Found before Qt starts.
  QTest::newRow("nothing set") << QStringList{"--simulate"} << QStringList{} << "and neither is set";
  QTest::newRow("X11 asked for, nothing set") << QStringList{"--simulate"} << QStringList{"QT_QPA_PLATFORM=xcb"}
                                              << "and neither is set";
  QTest::newRow("Wayland or X11 asked for, nothing set")
      << QStringList{"--simulate"} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << "and neither is set";
  QTest::newRow("-platform xcb over offscreen, nothing set")
      << QStringList{"-platform", "xcb", "--simulate"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
      << "and neither is set";
  // Found by Qt, which would abort.
  QTest::newRow("DISPLAY with no server")
      << QStringList{"--simulate"} << QStringList{"DISPLAY=" + unserved}
      << QStringLiteral("and DISPLAY \"%1\" cannot be opened").arg(unserved);
  QTest::newRow("-display with no server")
      << QStringList{"-display", unserved, "--simulate"} << QStringList{}
      << QStringLiteral("and -display \"%1\" cannot be opened").arg(unserved);
  // Platforms that need no display are left to Qt.
  QTest::newRow("offscreen, nothing set") << QStringList{"--simulate", "--quit-when-shown"}
                                          << QStringList{"QT_QPA_PLATFORM=offscreen"} << "";
  QTest::newRow("-platform offscreen over xcb") << QStringList{"-platform", "offscreen", "--simulate", "--quit-when-shown"}
                                                << QStringList{"QT_QPA_PLATFORM=xcb"} << "";
}

// Over SSH or on a machine without a screen: one line that says what the
// window needs and what works without it, and exit 1; never Qt's abort
// (exit 134) with its advice to reinstall.
void WindowProgramTest::withoutADisplayItSaysWhatWorksInstead() {
  QFETCH(QStringList, args);
  QFETCH(QStringList, environment);
  QFETCH(QString, why);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
    env.remove(QString::fromLatin1(name));
  }
  for (const QString& variable : environment) {
    env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
  }
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICS307_WINDOW_BINARY), args);
  QVERIFY(p.waitForFinished(60000));
  const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  if (why.isEmpty()) {
    QVERIFY2(p.exitCode() == 0, qPrintable(stdErr));
    return;
  }
  QVERIFY2(p.exitCode() == 1, qPrintable(stdErr));
  QVERIFY2(stdErr.count(QLatin1Char('\n')) == 1 && stdErr.endsWith(QLatin1Char('\n')), qPrintable(stdErr));
  for (const QString& part :
       {QStringLiteral("ics307-window: the window needs a graphical session (DISPLAY or WAYLAND_DISPLAY), ") + why,
        QStringLiteral("use ics307 on the command line (ics307 serve for radio programs)"),
        QStringLiteral("a virtual screen with xvfb-run ics307-window")}) {
    QVERIFY2(stdErr.contains(part), qPrintable(part + QStringLiteral("\n") + stdErr));
  }
}

// The port is reached through a link with a Latin-1 "é" (byte 0xE9) in its
// name: the bytes must reach the system as given (QProcess would turn the
// argument into UTF-8 first, so the program is started directly).
void WindowProgramTest::aPortNameThatIsNotUtf8IsFound() {
  const std::string link = dir_.filePath(QStringLiteral("port")).toStdString() + "\xE9";
  QVERIFY(::symlink(pty_.slavePath().c_str(), link.c_str()) == 0);
  const std::string statusFile = dir_.filePath(QStringLiteral("status-latin1")).toStdString();
  const ChildProcess::Result r =
      ChildProcess::Run({ICS307_WINDOW_BINARY, "--port", link, "--quit-when-shown", "--status-file",
                         statusFile},
                        {{"QT_QPA_PLATFORM", "offscreen"}});
  ::unlink(link.c_str());
  QVERIFY2(r.exitCode == 0, r.err.c_str());
  QFile f(QString::fromStdString(statusFile));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString status = QString::fromUtf8(f.readAll()).trimmed();
  QVERIFY2(status.endsWith(QStringLiteral("offen und bereit.")), qPrintable(status));
  QVERIFY2(!status.contains(QChar(QChar::ReplacementCharacter)), qPrintable(status));
}

// Another program has locked the device; the window is pointed at it
// through a link. The status line says in German that it is taken.
void WindowProgramTest::aDeviceLockedByAnotherProgramIsInUseUnderEveryName() {
  const QString link = dir_.filePath(QStringLiteral("ttyUSB0"));
  QVERIFY(QFile::link(QString::fromStdString(pty_.slavePath()), link));
  const int locked = ::open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  QVERIFY(locked >= 0);
  QVERIFY(::flock(locked, LOCK_EX | LOCK_NB) == 0);
  const Run r = Start({QStringLiteral("--port"), link});
  ::close(locked);
  QFile::remove(link);
  QCOMPARE(r.exitCode, 0);
  QVERIFY2(r.status.startsWith(QStringLiteral("Port „%1“ lässt sich nicht öffnen: von einem anderen "
                                              "Programm belegt").arg(link)),
           qPrintable(r.status));
}

namespace {

// What lies at a path, as lstat sees it: the kind and, for a link, its target.
struct Thing {
  mode_t kind = 0;
  QString target;
  friend bool operator==(const Thing&, const Thing&) = default;
};

Thing WhatIsAt(const QString& path) {
  struct stat st {};
  Thing thing;
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0) thing.kind = st.st_mode & S_IFMT;
  thing.target = QFile::symLinkTarget(path);
  return thing;
}

}  // namespace

void WindowProgramTest::aStatusFileThatIsNoRegularFileIsLeftAlone_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<std::function<void(const QString&)>>("make");
  QTest::addColumn<QString>("reason");
  QTest::newRow("named pipe") << "fifo" << std::function([](const QString& p) {
    ::mkfifo(QFile::encodeName(p).constData(), 0600);
  }) << "a named pipe, not a regular file";
  QTest::newRow("symbolic link") << "link" << std::function([](const QString& p) {
    QFile target(p + QStringLiteral(".target"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("kept\n");
    target.close();
    QVERIFY(QFile::link(target.fileName(), p));
  }) << "a symbolic link, not a regular file";
  QTest::newRow("directory") << "dir" << std::function([](const QString& p) {
    QVERIFY(QDir().mkdir(p));
  }) << "a directory, not a regular file";
  QTest::newRow("in a missing directory") << "missing/status" << std::function([](const QString&) {})
                                          << "No such file or directory";
}

// --status-file must only ever write a regular file in place, or create one:
// a pipe, a link, a directory (or, for root, a device such as /dev/null) is
// refused at start with a message and 2, and stays what it was.
void WindowProgramTest::aStatusFileThatIsNoRegularFileIsLeftAlone() {
  QFETCH(QString, name);
  QFETCH(std::function<void(const QString&)>, make);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(name);
  make(path);
  const Thing before = WhatIsAt(path);

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICS307_WINDOW_BINARY),
          {QStringLiteral("--simulate"), QStringLiteral("--quit-when-shown"),
           QStringLiteral("--status-file"), path});
  QVERIFY(p.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QVERIFY2(p.exitCode() == 2, qPrintable(err));
  QVERIFY2(err.contains(QStringLiteral("--status-file \"%1\"").arg(path)), qPrintable(err));
  QVERIFY2(err.contains(reason), qPrintable(err));
  QVERIFY(WhatIsAt(path) == before);
  if (!before.target.isEmpty()) {
    QFile target(before.target);
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("kept\n"));
  }
}

// A regular file is truncated and written where it is: the same file (a
// hard link to it sees the status too), not a new one renamed over it.
void WindowProgramTest::aRegularStatusFileIsWrittenInPlace() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("status"));
  const QString other = dir.filePath(QStringLiteral("other-name"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("an old status that is much longer than the new one will be, line after line\n");
  }
  QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
  struct stat before {};
  QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICS307_WINDOW_BINARY),
          {QStringLiteral("--simulate"), QStringLiteral("--quit-when-shown"),
           QStringLiteral("--status-file"), path});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  struct stat after {};
  QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
  QCOMPARE(after.st_ino, before.st_ino);
  QFile f(other);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("Emulierter Chip: noch nicht programmiert.\n"));
}

QTEST_GUILESS_MAIN(WindowProgramTest)
#include "WindowProgramTest.moc"
