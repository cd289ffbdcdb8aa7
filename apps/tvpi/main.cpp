#include "runtime/ui/Application.h"
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  rt::Application app(argc, argv);
  QMainWindow frame;
  frame.setObjectName(QStringLiteral("Main"));
  frame.setWindowTitle(QStringLiteral("Tunavist Pro"));
  frame.setCentralWidget(new QMdiArea(&frame));
  frame.resize(800, 600);
  frame.show();
  return app.exec();
}
