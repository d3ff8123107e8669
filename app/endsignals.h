// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "platform/endsignals.h"

// Turns the end signals of the platform's pipe into one signal received() on the GUI thread, so
// that the program can save before it ends. One instance at a time.
class EndSignals : public QObject {
  Q_OBJECT
 public:
  explicit EndSignals(QObject* parent = nullptr);

  // False when the platform could not catch the signals; they then keep their actions.
  bool installed() const { return pipe_.read_end() >= 0; }

 signals:
  void received(int signal_number);

 private:
  hranovo::EndSignalPipe pipe_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
