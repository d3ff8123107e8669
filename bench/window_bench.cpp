// SPDX-License-Identifier: GPL-3.0-or-later
// What the user waits for in the real window, on the X server of DISPLAY, as the user sees it:
// - click to screen: from a left press that the server sends to the window until the server
//   holds the new map's pixels, for an append and a take-back, beside a bare Qt window that on
//   each click hands its picture a copy of a whole map-sized image and repaints it;
// - change to screen: the same for the other changes, from the first key or button event the
//   server sends: a cut back of 10,000 entries (Ctrl+click), its undo (Ctrl+Z) and redo (Ctrl+Y),
//   and a straight stretch across the whole map (Shift+click) and its undo;
// - start to first map: from starting a process until the server holds its window's first map,
//   beside a bare Qt window that shows an image of the map's size under the same banner.
// All with borders of 1,000, 17,280 and 100,000 entries at cell sizes 5 and 8 (the changes up to
// 17,280); the goals are read at the lengths people draw, 1,000 and 17,280 entries (the clicks'
// and changes' at 17,280), and 100,000 is measured only. The window
// runs in a child process; this one presses through the XTest extension and reads the window's
// pixels back from the server. Figures are medians over several runs; the program prints them
// and asserts nothing about them.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bannerlabel.h"
#include "bench/fixtures.h"
#include "bench/xserver.h"
#include "grid/grid.h"
#include "storage/listfile.h"
#include "storage/startup.h"
#include "tests/support/window_services.h"
#include "view/pointer.h"

extern char** environ;

namespace hranovo::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kRed = 0xFF0000;
constexpr long kYellow = 0xFFFF00;
constexpr long kMoneyGreen = 0xC0DCC0;

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "hranovo-window-bench: %s\n", what.c_str());
  std::exit(1);
}

// The screen that gives the cell size: the window and map are laid out from it.
QSize screen_for(int cellsize) {
  return cellsize == 5 ? QSize(1024, 768) : QSize(1920, 1080);  // cell sizes 5 and 8
}

// ---- The child: a window on the X server, telling the parent where it is and when it is done.

// The baseline: a bare Qt window of the main window's outer size with the same banner, and an
// image of the map's size and place: yellow from the start, as the map is drawn and handed over
// once, and at every click a copy of a whole map-sized image handed to its picture and repainted,
// red and yellow in turn.
class BareWindow final : public QWidget {
 public:
  explicit BareWindow(int cellsize) {
    setFixedSize(kColumns * cellsize + 20, kRows * cellsize + 70);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(166, 202, 240));
    setPalette(background);
    setAutoFillBackground(true);
    auto* banner = new BannerLabel(this);
    banner->setGeometry(2, 2, width() - 5, 33);
    banner->setColours(QColor(255, 255, 0), QColor(255, 0, 0));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(29);
    banner->setFont(font);
    banner->setText(QString::fromUtf8("Tvorba hranic republik pomocí lokátorů"));
    map_size_ = QSize(kColumns * cellsize + 1, kRows * cellsize + 1);
    images_[1] = QImage(map_size_, QImage::Format_RGB32);
    images_[1].fill(QColor(255, 255, 0));
    picture_ = images_[1].copy();
  }
  static QPoint imagePosition() { return {5, 40}; }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (images_[0].isNull()) {  // at the first click, which is not measured, not at the start
      images_[0] = QImage(map_size_, QImage::Format_RGB32);
      images_[0].fill(QColor(255, 0, 0));
    }
    picture_ = images_[next_].copy();
    next_ ^= 1;
    repaint(QRect(imagePosition(), picture_.size()));
    std::printf("handled\n");
    std::fflush(stdout);
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter(this).drawImage(imagePosition(), picture_);
  }

 private:
  QSize map_size_;
  QImage images_[2];
  QImage picture_;
  int next_ = 0;
};

// Prints "handled" after each key pressed on the map has been handled.
class KeysHandled final : public QObject {
 public:
  explicit KeysHandled(QObject* map) : QObject(map), map_(map) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == map_ && event->type() == QEvent::KeyPress) {
      QMetaObject::invokeMethod(
          this,
          [] {
            std::printf("handled\n");
            std::fflush(stdout);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QObject* map_;
};

// argv: --child window|bare CELLSIZE DIRECTORY. Prints the X window and the map's place in it,
// then "handled" after each click's handler has returned, and runs until it is ended.
int run_child(int argc, char** argv) {
  QApplication application(argc, argv);
  // Clicks follow each other faster than a double-click; none of them is to be one.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
  const std::string kind = argv[2];
  const int cellsize = std::atoi(argv[3]);
  // Nothing is shown during a measurement: any box or request to end means the run went wrong.
  RecordingServices services;
  services.on_told = [](const std::string& what) { fail(what); };
  std::unique_ptr<QWidget> window;
  QPoint map;
  if (kind == "window") {
    auto form = std::make_unique<TForm1>(std::string(argv[4]), screen_for(cellsize), services);
    map = form->Image1->pos();
    QObject::connect(form->Image1, &MapImage::clicked, form.get(), [] {
      std::printf("handled\n");  // connected after the window's own handler, so run after it
      std::fflush(stdout);
    });
    // A key's handler has run once the event loop comes to a call queued as the key arrives.
    application.installEventFilter(new KeysHandled(form->Image1));
    window = std::move(form);
  } else {
    window = std::make_unique<BareWindow>(cellsize);
    map = BareWindow::imagePosition();
  }
  std::printf("%llu %d %d\n", static_cast<unsigned long long>(window->winId()), map.x(), map.y());
  std::fflush(stdout);
  window->show();
  return application.exec();
}

// ---- The parent: starts children, presses and reads pixels on the server.

// A started child with its standard output.
class Child {
 public:
  // Starts this program as a child of the given kind on the X server.
  Child(const std::string& kind, int cellsize, const std::string& directory) : kind_(kind) {
    int out[2];
    if (::pipe(out) != 0) fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string size = std::to_string(cellsize);
    std::vector<char*> args{const_cast<char*>(self.c_str()),      const_cast<char*>("--child"),
                            const_cast<char*>(kind.c_str()),      const_cast<char*>(size.c_str()),
                            const_cast<char*>(directory.c_str()), nullptr};
    started_ = Clock::now();
    if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, args.data(), environ) != 0)
      fail("cannot start " + self);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
    unsigned long long window = 0;
    if (std::fscanf(out_, "%llu %d %d", &window, &map_x_, &map_y_) != 3)
      fail("the " + kind + " child did not start");
    window_ = static_cast<unsigned long>(window);
  }
  ~Child() {
    ::kill(pid_, SIGKILL);
    std::fclose(out_);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  const std::string& kind() const { return kind_; }
  Clock::time_point started() const { return started_; }
  unsigned long window() const { return window_; }
  // The window pixel of map pixel (x, y).
  int window_x(int x) const { return map_x_ + x; }
  int window_y(int y) const { return map_y_ + y; }

  // Waits until the child has handled a click.
  void wait_handled() {
    char word[16];
    if (std::fscanf(out_, "%15s", word) != 1 || std::string(word) != "handled")
      fail("the child did not handle the click");
  }

 private:
  std::string kind_;
  pid_t pid_ = 0;
  FILE* out_ = nullptr;
  unsigned long window_ = 0;
  int map_x_ = 0;
  int map_y_ = 0;
  Clock::time_point started_;
};

// Waits until the server holds colour at window pixel (x, y); returns when it first saw it.
Clock::time_point wait_for_pixel(XServer& server, unsigned long window, int x, int y, long colour) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    const long pixel = server.pixel(window, x, y);
    const Clock::time_point now = Clock::now();
    if (pixel == colour) return now;
    if (now > give_up) fail("the window did not show what it was to show");
  }
}

// A directory holding the list file of a winding border of the given length.
std::string directory_with_border(std::size_t entries) {
  const std::string directory = scratch_directory() + "/window-" + std::to_string(entries);
  std::filesystem::create_directories(directory);
  const std::string list = file_paths_in(directory).listfilename;
  if (!savedata(winding_border(entries), list).ok()) fail("cannot write " + list);
  return directory;
}

// The map pixel at the centre of a cell.
QPoint centre_of(int column, int row, int cellsize) {
  return {(column - 1) * cellsize + cellsize / 2 + 1, (row - 1) * cellsize + cellsize / 2 + 1};
}

// The centre of the border's last entry, red on the map.
QPoint last_entry(std::size_t entries, int cellsize) {
  const std::string last = winding_border(entries).back();
  return centre_of(fx(last), fy(last), cellsize);
}

// Waits until the child's first map (the last entry's centre red), or the bare window's image
// (yellow there), is on the server; returns when it first saw it.
Clock::time_point wait_for_first_map(XServer& server, const Child& child, std::size_t entries,
                                     int cellsize) {
  const QPoint last = last_entry(entries, cellsize);
  return wait_for_pixel(server, child.window(), child.window_x(last.x()), child.window_y(last.y()),
                        child.kind() == "bare" ? kYellow : kRed);
}

struct ClickFigures {
  std::vector<double> append, take_back;
};

// A pixel of cell (column, row) that no line between touching cells crosses, so that it shows the
// cell's fill: the second pixel from the top of the cell's first column of pixels.
QPoint fill_pixel(int column, int row, int cellsize) {
  return {(column - 1) * cellsize + 1, (row - 1) * cellsize + 2};
}

// The fill pixel of the cell beside the border's last entry.
QPoint cell_beside_last(std::size_t entries, int cellsize) {
  const std::string last = winding_border(entries).back();
  const int column = fx(last) < kColumns ? fx(last) + 1 : fx(last) - 1;
  return fill_pixel(column, fy(last), cellsize);
}

// Clicks a cell beside the last entry (append: it turns red), then the same cell again
// (take-back: it turns back to its colour before), as the server delivers them, runs times after
// one pair unmeasured, and adds the times to figures. The bare window turns red and yellow in
// turn.
void measure_clicks(XServer& server, const std::string& kind, std::size_t entries, int cellsize,
                    int runs, ClickFigures& figures) {
  Child child(kind, cellsize, directory_with_border(entries));
  wait_for_first_map(server, child, entries, cellsize);
  const QPoint cell = cell_beside_last(entries, cellsize);
  const int x = child.window_x(cell.x()), y = child.window_y(cell.y());
  server.move_pointer(child.window(), x, y);
  const long before = child.kind() == "bare" ? kYellow : server.pixel(child.window(), x, y);

  const auto click = [&](long colour, std::vector<double>* figure) {
    const Clock::time_point pressed = Clock::now();
    server.click();
    const Clock::time_point shown = wait_for_pixel(server, child.window(), x, y, colour);
    child.wait_handled();  // the take-back's save included, before the next press
    if (figure != nullptr) figure->push_back(milliseconds(shown - pressed));
  };
  click(kRed, nullptr);
  click(before, nullptr);
  for (int i = 0; i < runs; ++i) {
    click(kRed, &figures.append);
    click(before, &figures.take_back);
  }
}

struct ChangeFigures {
  std::size_t cut_entries = 0;    // taken back by the cut
  std::size_t stretch_cells = 0;  // appended by the stretch
  std::vector<double> cut, undo_cut, redo_cut, stretch, undo_stretch;
};

// On a window with a border of entries entries: a Ctrl+click on the cell of the entry 10,000
// before the last, or of the one before it nearest to it whose cell comes no later (half the
// border when it is shorter), which becomes red; then Ctrl+Z (money green again), Ctrl+Y (red)
// and Ctrl+Z. Then, once the border has been stretched to the map's corner nearest its last entry
// (unmeasured), a Shift+click on the opposite corner, a stretch across the whole map (red), and
// Ctrl+Z (its colour before). Each from its first event sent until the server shows the cell's
// new colour, runs times after one round unmeasured.
void measure_changes(XServer& server, std::size_t entries, int cellsize, int runs,
                     ChangeFigures& figures) {
  const BorderList border = winding_border(entries);
  std::size_t cut_at = entries - 1 - std::min<std::size_t>(10'000, entries / 2);
  const auto cut_keep = [&](std::size_t i) {
    return cut_edit(border, fx(border[i]), fy(border[i]))->keep;
  };
  while (cut_at > 0 && cut_keep(cut_at) != cut_at + 1) --cut_at;
  figures.cut_entries = entries - 1 - cut_at;
  const int corner_column = fx(border.back()) <= kColumns / 2 ? 1 : kColumns;
  const int corner_row = fy(border.back()) <= kRows / 2 ? 1 : kRows;
  const int far_column = kColumns + 1 - corner_column, far_row = kRows + 1 - corner_row;
  figures.stretch_cells = kColumns - 1;

  Child child("window", cellsize, directory_with_border(entries));
  wait_for_first_map(server, child, entries, cellsize);
  const auto at = [&](int column, int row) {
    const QPoint pixel = fill_pixel(column, row, cellsize);
    return QPoint(child.window_x(pixel.x()), child.window_y(pixel.y()));
  };
  const QPoint cut = at(fx(border[cut_at]), fy(border[cut_at]));
  const QPoint corner = at(corner_column, corner_row);
  const QPoint far = at(far_column, far_row);
  server.focus(child.window());

  // One change: send sends its events; then the wait until pixel shows colour.
  const auto change = [&](const std::function<void()>& send, QPoint pixel, long colour,
                          std::vector<double>* figure) {
    const Clock::time_point sent = Clock::now();
    send();
    const Clock::time_point shown =
        wait_for_pixel(server, child.window(), pixel.x(), pixel.y(), colour);
    child.wait_handled();  // its save included, before the next change
    if (figure != nullptr) figure->push_back(milliseconds(shown - sent));
  };
  const auto ctrl_click = [&] { server.click(XServer::Modifier::kControl); };
  const auto shift_click = [&] { server.click(XServer::Modifier::kShift); };
  const auto undo = [&] { server.key('z', XServer::Modifier::kControl); };
  const auto redo = [&] { server.key('y', XServer::Modifier::kControl); };
  server.move_pointer(child.window(), cut.x(), cut.y());
  for (int i = -1; i < runs; ++i) {
    const bool measured = i >= 0;
    change(ctrl_click, cut, kRed, measured ? &figures.cut : nullptr);
    change(undo, cut, kMoneyGreen, measured ? &figures.undo_cut : nullptr);
    change(redo, cut, kRed, measured ? &figures.redo_cut : nullptr);
    change(undo, cut, kMoneyGreen, measured ? &figures.undo_cut : nullptr);
  }
  server.move_pointer(child.window(), corner.x(), corner.y());
  change(shift_click, corner, kRed, nullptr);
  const long far_before = server.pixel(child.window(), far.x(), far.y());
  server.move_pointer(child.window(), far.x(), far.y());
  for (int i = -1; i < runs; ++i) {
    const bool measured = i >= 0;
    change(shift_click, far, kRed, measured ? &figures.stretch : nullptr);
    change(undo, far, far_before, measured ? &figures.undo_stretch : nullptr);
  }
}

// From the start of the process until its first map (or the bare window's banner) is on the
// server.
double start_to_first_map(XServer& server, const std::string& kind, int cellsize,
                          const std::string& directory, std::size_t entries) {
  const Child child(kind, cellsize, directory);
  return milliseconds(wait_for_first_map(server, child, entries, cellsize) - child.started());
}

const char* verdict(bool met) { return met ? "met" : "missed"; }

int run(int argc, char** argv) {
  int runs = 15;
  std::vector<std::size_t> sizes{1'000, kCellCount, 100'000};
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--entries") sizes = {std::stoul(argv[i + 1])};
  }
  XServer server;
  if (!server.ok()) fail("no X server with the XTest extension (DISPLAY); Xvfb has one");
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::string goals;
  char line[200];

  // The clicks of one process take about the same time each, while those of two processes of
  // the same kind can differ by half (as their memory happens to lie), and the machine drifts
  // during a run: every figure is the median over several processes, started in turns.
  constexpr int kProcesses = 3;
  const int clicks_per_process = std::max(1, (runs + kProcesses - 1) / kProcesses);
  std::printf(
      "Click to screen on the X server %s, median of %d clicks in %d processes each, in ms: from\n"
      "the press until the server holds the new map. The take-back leaves a length that is a\n"
      "multiple of 5, so its handler also writes the list file, after the map is shown. bare: a\n"
      "bare window's hand-over of a whole map-sized image.\n",
      server.name().c_str(), clicks_per_process * kProcesses, kProcesses);
  std::printf("%-20s %10s %10s\n", "border/cellsize", "append", "take-back");
  for (const int cellsize : {5, 8}) {
    ClickFigures bare;
    std::vector<ClickFigures> windows(sizes.size());
    for (int process = 0; process < kProcesses; ++process) {
      measure_clicks(server, "bare", sizes.front(), cellsize, clicks_per_process, bare);
      for (std::size_t k = 0; k < sizes.size(); ++k)
        measure_clicks(server, "window", sizes[k], cellsize, clicks_per_process, windows[k]);
    }
    std::vector<double> every_bare = bare.append;  // its clicks all do the same
    every_bare.insert(every_bare.end(), bare.take_back.begin(), bare.take_back.end());
    const double bare_median = median(every_bare);
    std::printf("%-20s %10.2f %10.2f  (median of both: %.2f)\n",
                ("bare/" + std::to_string(cellsize)).c_str(), median(bare.append),
                median(bare.take_back), bare_median);
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      const std::size_t entries = sizes[k];
      const ClickFigures& f = windows[k];
      const std::string name = "click/" + std::to_string(entries) + "/" + std::to_string(cellsize);
      const double append = median(f.append), take_back = median(f.take_back);
      std::printf("%-20s %10.2f %10.2f\n", name.c_str(), append, take_back);
      if (entries != kCellCount) continue;
      const double worse = std::max(append, take_back);
      std::snprintf(line, sizeof line,
                    "  %-18s on screen after %.2f ms at most; goal under 4 ms: %s; %.2f x "
                    "bare/%d, goal at most 2 x: %s\n",
                    name.c_str(), worse, verdict(worse < 4), worse / bare_median, cellsize,
                    verdict(worse <= 2 * bare_median));
      goals += line;
    }
  }

  std::printf(
      "\nChange to screen on the X server, median of %d changes of each kind in %d processes, in\n"
      "ms: from the first event sent until the server holds the new map. cut: a Ctrl+click that\n"
      "takes back what follows a cell (its undo and redo by Ctrl+Z and Ctrl+Y); stretch: a\n"
      "Shift+click from one corner of the map to the opposite one, and its undo. Each changes\n"
      "several entries, so its handler also writes the list file, after the map is shown.\n",
      clicks_per_process * kProcesses, kProcesses);
  std::printf("%-22s %8s %8s %8s %8s %8s\n", "border/cellsize", "cut", "undo", "redo", "stretch",
              "undo");
  for (const int cellsize : {5, 8}) {
    for (const std::size_t entries : sizes) {
      if (entries > kCellCount) continue;  // the clicks show how far beyond
      ChangeFigures f;
      for (int process = 0; process < kProcesses; ++process)
        measure_changes(server, entries, cellsize, clicks_per_process, f);
      const std::string name = "change/" + std::to_string(entries) + "/" + std::to_string(cellsize);
      const double figures[] = {median(f.cut), median(f.undo_cut), median(f.redo_cut),
                                median(f.stretch), median(f.undo_stretch)};
      std::printf("%-22s %8.2f %8.2f %8.2f %8.2f %8.2f  (cut of %zu entries, stretch of %zu)\n",
                  name.c_str(), figures[0], figures[1], figures[2], figures[3], figures[4],
                  f.cut_entries, f.stretch_cells);
      if (entries != kCellCount) continue;
      const double worst = *std::max_element(std::begin(figures), std::end(figures));
      std::snprintf(line, sizeof line,
                    "  %-18s every change on screen after %.2f ms at most; goal under 4 ms: %s\n",
                    name.c_str(), worst, verdict(worst < 4));
      goals += line;
    }
  }

  std::printf(
      "\nStart to first map on the server, median of %d starts each, in ms; bare: a bare\n"
      "window's image of the map's size under the same banner.\n",
      runs);
  for (const int cellsize : {5, 8}) {
    for (const std::size_t entries : sizes) {
      const std::string directory = directory_with_border(entries);
      std::vector<double> bare, window;
      for (int i = 0; i < runs; ++i) {  // in turns, so that both see the same machine
        bare.push_back(start_to_first_map(server, "bare", cellsize, directory, entries));
        window.push_back(start_to_first_map(server, "window", cellsize, directory, entries));
      }
      const std::string name = "start/" + std::to_string(entries) + "/" + std::to_string(cellsize);
      const double ratio = median(window) / median(bare);
      std::printf("%-20s %10.2f  (bare %.2f)\n", name.c_str(), median(window), median(bare));
      if (entries > kCellCount) continue;  // measured, not a goal
      std::snprintf(line, sizeof line,
                    "  %-18s = %5.2f x the bare window; goal at most 1.2 x: %s\n", name.c_str(),
                    ratio, verdict(ratio <= 1.2));
      goals += line;
    }
  }

  std::printf("\nGoals, from this run:\n%s", goals.c_str());
  return 0;
}

}  // namespace
}  // namespace hranovo::bench

// Qt's notes (no runtime directory, say) would bury the figures; real failures still show.
void drop_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
  qInstallMessageHandler(drop_notes);
  if (argc >= 5 && std::string(argv[1]) == "--child") return hranovo::bench::run_child(argc, argv);
  return hranovo::bench::run(argc, argv);
}
