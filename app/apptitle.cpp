// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptitle.h"

#include <QFileInfo>

QString application_title(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const QString stem = name.left(name.indexOf(u'.'));  // the whole name when it has no full stop
  if (stem.isEmpty()) return stem;
  return stem.left(1) + stem.mid(1).toLower();
}
