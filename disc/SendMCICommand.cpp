/*
 * Passes a command to the CD device and folds the reply and its error code into one text. A
 * refusal comes back as text too, so a caller has to look for the "Error:" prefix before it uses
 * the answer.
 */
#include "disc/SendMCICommand.h"

#include "foundation/WriteEventLog.h"
#include "runtime/devices/CdAudio.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {
constexpr int kCommandWidth = 99;
constexpr int kAnswerWidth = 99;
}  // namespace

QString SendMCICommand(const QString& command, bool statusMode) {
  const QString sent = statusMode ? QStringLiteral("status cdaudio mode") : rt::cut(command, kCommandWidth);
  const rt::MciReply reply = rt::SendMCICommand(sent);
  const QString answer = rt::cut(reply.answer, kAnswerWidth);
  if (reply.error == rt::mci::Ok) {
    if (answer == QLatin1String("true")) return QStringLiteral("1");
    if (answer == QLatin1String("false")) return QString();
    return answer;
  }
  if (reply.error == rt::mci::DeviceOpen) return QStringLiteral("Error:1");
  WriteEventLog(QStringLiteral("MCI Request"), sent);
  WriteEventLog(QStringLiteral("MCI Return"), answer);
  WriteEventLog(QStringLiteral("MCI Error"), QString::number(reply.error));
  return QStringLiteral("Error:") + QString::number(reply.error);
}

bool IsTrueText(const QString& text) {
  const QString t = rt::trimmed(text).toLower();
  bool number = false;
  const qint64 n = t.toLongLong(&number);
  // A number is decided by its value alone: "0" is false, "-1" is true. "Error:1" is neither a
  // number nor one of the words below, hence false.
  if (number) return n != 0;
  return t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on");
}

}  // namespace tvp
