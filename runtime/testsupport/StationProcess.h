#pragma once
// A second station on the test's files: the running test started again as a process of its own, which
// sees the environment variable the test names set to the data folder and plays the other station from
// there, told what to do a line at a time on its input and answering with lines "station: ...".
//
//   if (qEnvironmentVariableIsSet("TVP_X_STATION")) return playTheOtherStation();   // in the child
//   rt::test::StationProcess other("TVP_X_STATION", dataDir, rt::test::Station::AnotherAccount);
//   EXPECT_EQ(other.ask("start"), "");     // told "start", it answers "station: "
//   EXPECT_TRUE(other.end());             // told "end", its program ends with its own expectations met
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace rt::test {

// Who the other station is.
enum class Station {
  ThisOne,         // another program of this station: the same account on the same machine
  AnotherAccount,  // another account on this machine (kAnotherAccount)
  AnotherMachine,  // the same account on a machine of another name
};

const char* nameOf(Station s);

// Why such a station cannot be played here (another account takes root, another machine's name takes a
// name space of its own); empty when it can.
QString cannotPlay(Station s);

// The folder and the files in it open to every account, and the folder above it passable, as a folder that
// stations of several accounts share is.
void shareWithEveryAccount(const QString& dir);

class StationProcess {
 public:
  // Starts it with `dirVariable` set to `dataDir`. Another account's station gets the folder shared with
  // it and folders of its own for home and temporary files.
  StationProcess(const char* dirVariable, const QString& dataDir, Station as = Station::ThisOne);
  ~StationProcess() { kill(); }
  StationProcess(const StationProcess&) = delete;
  StationProcess& operator=(const StationProcess&) = delete;

  void tell(const QString& what);
  // Its next answer, the text after "station: "; a failure of the test when none comes.
  QString answer(const QString& awaited = QString());
  QString ask(const QString& what) {
    tell(what);
    return answer(what);
  }
  // Waits for its program to end; true when it ended by itself with every expectation of its own met.
  bool finished();
  // Tells it "end" and waits for it.
  bool end() {
    tell(QStringLiteral("end"));
    return finished();
  }
  void kill();

 private:
  QProcess process_;
  QByteArray output_;
};

}  // namespace rt::test
