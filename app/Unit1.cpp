#include "Unit1.h"

#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "storage/listfile.h"
#include "storage/startup.h"
#include "view/mapdraw.h"
#include "view/pointer.h"

TForm1* Form1 = nullptr;

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

QString caption() {
  return QString::fromUtf8(
             "Hranovo - pomocný program pro tvorbu hranic republik pomocí lokátorů.") +
         QString(64, u' ') + QStringLiteral("verze 2");
}

// The label's font. Its height is given as the height of the characters without the internal
// leading, which is the em size that QFont's pixel size sets.
QFont banner_font() {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(29);
  return font;
}

}  // namespace

class TForm1::StartupSink final : public hranovo::MessageSink {
 public:
  explicit StartupSink(TForm1& form) : form_(form) {}
  void ShowMessage(std::string_view text) override { form_.services_.ShowMessage(text); }
  void RequestEnd() override {
    form_.end_requested_ = true;
    form_.services_.RequestEnd();
  }

 private:
  TForm1& form_;
};

TForm1::TForm1(const QString& executable_directory, QSize screen, WindowServices& services,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      cells(std::make_unique<hranovo::Grid>()),
      Image1(new MapImage(this)),
      Label1(new BannerLabel(this)),
      executable_directory_(executable_directory),
      screen_(screen),
      services_(services) {
  Form1 = this;
  setWindowTitle(caption());
  QPalette background = palette();
  background.setColor(QPalette::Window, kSkyBlue);
  setPalette(background);
  setAutoFillBackground(true);

  // The design layout, which start-up then sizes from the screen.
  resize(734, 647);
  Image1->setGeometry(5, 40, 722, 603);
  Label1->setGeometry(2, 2, 729, 33);
  Label1->setColours(kYellow, kRed);
  Label1->setFont(banner_font());
  Label1->setText(QString::fromUtf8("Tvorba hranic republik pomocí lokátorů"));

  connect(Image1, &MapImage::pointerMoved, this, &TForm1::Image1MouseMove);
  connect(Image1, &MapImage::clicked, this, [this] { reported(Image1Click()); });

  reported(FormCreate());
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

hranovo::Status TForm1::FormCreate() {
  using hranovo::kColumns;
  using hranovo::kRows;
  borderlist.assign(1, std::string(hranovo::kStartLocator));
  move(1, 1);
  // At least 1 also on a screen too small for the map, which then is larger than the screen.
  cellsize =
      std::max(1, std::min((screen_.width() - 20) / kColumns, (screen_.height() - 70) / kRows));
  outer_size_ = QSize(kColumns * cellsize + 20, kRows * cellsize + 70);
  fitFrame();
  Image1->resize(kColumns * cellsize + 1, kRows * cellsize + 1);
  hranovo::build_grid(*cells);
  mapbmp.emplace(Image1->width(), Image1->height());
  const hranovo::FilePaths paths =
      hranovo::file_paths_in(QFile::encodeName(executable_directory_).toStdString());
  gridfilename = paths.gridfilename;
  listfilename = paths.listfilename;
  StartupSink sink(*this);
  if (hranovo::Status status = hranovo::fill_border_list(paths, borderlist, *cells, sink);
      !status.ok()) {
    return status;
  }
  vykresli();
  return hranovo::Status::Ok();
}

hranovo::Status TForm1::FormClose() { return savedata(); }

hranovo::Status TForm1::savedata() { return hranovo::savedata(borderlist, listfilename); }

hranovo::Status TForm1::loaddata2() {
  StartupSink sink(*this);
  return hranovo::loaddata2(borderlist, listfilename, sink);
}

void TForm1::vykresli() {
  hranovo::vykresli(*mapbmp, cellsize, borderlist);
  // A copy, so that drawing on into mapbmp changes nothing on screen until the next hand-over.
  // The bitmap's pixels are 0xFFRRGGBB words without row padding, the layout of Format_RGB32.
  Image1->setPicture(QImage(reinterpret_cast<const uchar*>(std::as_const(*mapbmp).data()),
                            mapbmp->width(), mapbmp->height(), qsizetype{mapbmp->width()} * 4,
                            QImage::Format_RGB32)
                         .copy());
}

bool TForm1::testik(std::int32_t column, std::int32_t row) const {
  return hranovo::testik(*cells, borderlist, column, row);
}

void TForm1::Image1MouseMove(int x, int y) {
  const hranovo::PointerCell cell = hranovo::pointer_cell(x, y, cellsize);
  curx = cell.column;
  cury = cell.row;
  Label1->setText(QString::fromStdString(hranovo::status_line(*cells, borderlist, curx, cury)));
}

hranovo::Status TForm1::Image1Click() {
  hranovo::click_cell(*cells, borderlist, curx, cury);
  vykresli();
  if (hranovo::save_due_after_click(borderlist)) return savedata();
  return hranovo::Status::Ok();
}

hranovo::Status TForm1::saveBeforeEnd() {
  if (end_requested_) return hranovo::Status::Ok();
  return savedata();
}

bool TForm1::reported(const hranovo::Status& status) {
  if (status.ok()) return false;
  services_.ShowError(status.text());
  return true;
}

void TForm1::fitFrame() {
  if (outer_size_.isEmpty()) return;
  // Asked of the window itself each time: the widget's own copy of the frame is refreshed only
  // by moves and resizes, while a window manager may report its frame later.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize client =
      outer_size_ - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  if (client != size() || minimumSize() != maximumSize()) setFixedSize(client);
}

bool TForm1::event(QEvent* event) {
  // The frame is known only once a window manager has framed the shown window, which moves the
  // client area; at the latest the window is activated then.
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::ActivationChange:
      fitFrame();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  Label1->setGeometry(2, 2, width() - 5, 33);  // follows the right edge, 3 pixels inside it
  QWidget::resizeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // After start-up found the list file faulty the program ends without writing it.
  if (!end_requested_ && reported(FormClose())) {
    event->ignore();  // the window stays open; the next close tries again
    return;
  }
  event->accept();
}
