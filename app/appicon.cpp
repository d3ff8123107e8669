// SPDX-License-Identifier: GPL-3.0-or-later
#include "appicon.h"

#include <QDir>

QIcon application_icon() {
  // The PNG pictures where the build carries them, for a Qt without SVG support.
  const QDir pictures(QStringLiteral(":/icons"), QStringLiteral("hranovo-*.png"));
  if (pictures.isEmpty()) return QIcon(QStringLiteral(":/icons/hranovo.svg"));
  QIcon icon;
  for (const QString& picture : pictures.entryList()) icon.addFile(pictures.filePath(picture));
  return icon;
}

QString desktop_file_name() { return QStringLiteral(HRANOVO_APP_ID); }
