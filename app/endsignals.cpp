// SPDX-License-Identifier: GPL-3.0-or-later
#include "endsignals.h"

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  if (!installed()) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_.read_end(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    if (const int last = pipe_.take(); last != 0) emit received(last);
  });
}
