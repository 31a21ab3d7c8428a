#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a call of `close` on the window thread, so that a desktop session
// ending the program closes the window as the close button does: the destroy event and the exit
// routine run. One object at a time; the default handling returns when it is destroyed.
class TerminationSignal : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignal(std::function<void()> close);
    ~TerminationSignal() override;

  private:
    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
};
