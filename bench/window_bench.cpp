// What the user waits for in the real window on the offscreen platform:
// - click to screen: from a click on the map until the map image has painted the new picture,
//   for an append and for a take-back, on borders of 1,000 and 100,000 entries;
// - start to first map: from starting a process until its window has painted the map, beside
//   a bare Qt window of the same size started the same way.
// Figures are medians over several runs; the program prints them and asserts nothing about them.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bench/fixtures.h"
#include "grid/grid.h"
#include "storage/listfile.h"
#include "storage/startup.h"

extern char** environ;

namespace hranovo::bench {
namespace {

using Clock = std::chrono::steady_clock;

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

// Nothing is shown during a measurement: any message or error means the run went wrong.
class NoBoxes final : public WindowServices {
 public:
  void ShowMessage(std::string_view text) override { fail("message: " + std::string(text)); }
  void ShowError(std::string_view text) override { fail("error: " + std::string(text)); }
  bool Ask(std::string_view text) override {
    fail("question: " + std::string(text));
    return false;
  }
  void RequestEnd() override { fail("the window asked to end"); }
};

// Lets the watched widget paint, then notes the time: the moment its picture is on screen.
class PaintClock final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    watched->event(event);
    painted_at = Clock::now();
    ++paints;
    return true;
  }
  Clock::time_point painted_at;
  int paints = 0;
};

void wait_for_paint(const PaintClock& clock, int paints_before) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
  while (clock.paints == paints_before) {
    QCoreApplication::processEvents();
    if (Clock::now() > give_up) fail("the map image did not paint");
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

// The screen that gives the cell size: the window and map are laid out from it.
QSize screen_for(int cellsize) {
  return cellsize == 5 ? QSize(1024, 768) : QSize(1920, 1080);  // cell sizes 5 and 8
}

struct ClickFigures {
  std::vector<double> append_handler, append_painted, take_back_handler, take_back_painted;
};

// Clicks a cell that touches the last entry (append), then the same cell again (take-back), as
// the window system delivers the clicks, runs times.
ClickFigures measure_clicks(std::size_t entries, int cellsize, int runs) {
  NoBoxes services;
  TForm1 form(directory_with_border(entries), screen_for(cellsize), services);
  if (form.editor.cellsize != cellsize || form.editor.borderlist.size() != entries)
    fail("unexpected start-up");
  PaintClock paint;
  form.Image1->installEventFilter(&paint);
  Clock::time_point handled_at;
  QObject::connect(form.Image1, &MapImage::clicked, &form, [&] { handled_at = Clock::now(); });
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) fail("the window was not exposed");
  wait_for_paint(paint, 0);

  // A neighbour of the last entry, at its centre pixel.
  const std::string& last = form.editor.borderlist.back();
  const int column = fx(last) < kColumns ? fx(last) + 1 : fx(last) - 1;
  const int row = fy(last);
  const QPoint at = form.Image1->pos() + QPoint((column - 1) * cellsize + cellsize / 2 + 1,
                                                (row - 1) * cellsize + cellsize / 2 + 1);
  QWindow* window = form.windowHandle();
  QTest::mouseMove(window, at);

  ClickFigures figures;
  const auto click = [&](std::size_t length_after, std::vector<double>& handler,
                         std::vector<double>& painted) {
    const int paints_before = paint.paints;
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    wait_for_paint(paint, paints_before);
    if (form.editor.borderlist.size() != length_after) fail("the click did not act on the border");
    handler.push_back(milliseconds(handled_at - start));
    painted.push_back(milliseconds(paint.painted_at - start));
  };
  for (int i = 0; i < runs; ++i) {
    click(entries + 1, figures.append_handler, figures.append_painted);
    click(entries, figures.take_back_handler, figures.take_back_painted);
  }
  return figures;
}

// The child's side of a start measurement: shows the window and prints the time of its first
// paint, then ends.
int run_child(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::string kind = argv[2];
  const int cellsize = std::atoi(argv[3]);
  PaintClock paint;
  NoBoxes services;
  std::unique_ptr<QWidget> window;
  if (kind == "window") {
    auto form = std::make_unique<TForm1>(std::string(argv[4]), screen_for(cellsize), services);
    form->Image1->installEventFilter(&paint);
    window = std::move(form);
  } else {
    window = std::make_unique<QWidget>();
    window->setFixedSize(kColumns * cellsize + 20, kRows * cellsize + 70);
    window->installEventFilter(&paint);
  }
  window->show();
  while (paint.paints == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("%lld\n", static_cast<long long>(paint.painted_at.time_since_epoch().count()));
  std::fflush(stdout);
  return 0;
}

// Starts this program as a child of the given kind and returns the time from the start to its
// first paint.
double start_to_first_paint(const std::string& kind, int cellsize, const std::string& directory) {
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
  pid_t child = 0;
  const Clock::time_point start = Clock::now();
  if (posix_spawn(&child, self.c_str(), &actions, nullptr, args.data(), environ) != 0)
    fail("cannot start " + self);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
    fail("the " + kind + " child failed");
  const Clock::time_point painted{Clock::duration{std::stoll(text)}};
  return milliseconds(painted - start);
}

const char* verdict(bool met) { return met ? "met" : "missed"; }

int run(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  QApplication application(argc, argv);
  std::string goals;

  std::printf(
      "Click to screen, median of %d clicks, in ms. handler: until the click's handler has\n"
      "returned; painted: until the map image has painted the new map. The take-back leaves a\n"
      "length that is a multiple of 5, so its handler also writes the list file.\n",
      runs);
  std::printf("%-18s %10s %10s %10s %10s\n", "", "append", "", "take-back", "");
  std::printf("%-18s %10s %10s %10s %10s\n", "border/cellsize", "handler", "painted", "handler",
              "painted");
  for (const std::size_t entries : {std::size_t{1'000}, std::size_t{100'000}}) {
    for (const int cellsize : {5, 8}) {
      const ClickFigures f = measure_clicks(entries, cellsize, runs);
      const std::string name = "click/" + std::to_string(entries) + "/" + std::to_string(cellsize);
      const double append = median(f.append_painted);
      const double take_back = median(f.take_back_painted);
      std::printf("%-18s %10.2f %10.2f %10.2f %10.2f\n", name.c_str(), median(f.append_handler),
                  append, median(f.take_back_handler), take_back);
      if (entries == 100'000) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "  %-18s painted after %6.2f ms (append), %6.2f ms (take-back); goal under "
                      "5 ms: %s, %s\n",
                      name.c_str(), append, take_back, verdict(append < 5), verdict(take_back < 5));
        goals += line;
      }
    }
  }

  std::printf(
      "\nStart to first paint, median of %d starts each, in ms; the window loads a list "
      "file of 1,000 entries.\n",
      runs);
  const std::string directory = directory_with_border(1'000);
  for (const int cellsize : {5, 8}) {
    std::vector<double> bare, window;
    for (int i = 0; i < runs; ++i) {  // in turns, so that both see the same machine
      bare.push_back(start_to_first_paint("bare", cellsize, directory));
      window.push_back(start_to_first_paint("window", cellsize, directory));
    }
    const double ratio = median(window) / median(bare);
    std::printf("start/bare/%d %12.2f\nstart/window/%d %10.2f\n", cellsize, median(bare), cellsize,
                median(window));
    char line[160];
    std::snprintf(line, sizeof line,
                  "  start/window/%d    = %5.2f x start/bare/%d; goal at most 1.3 x: %s\n",
                  cellsize, ratio, cellsize, verdict(ratio <= 1.3));
    goals += line;
  }

  std::printf("\nGoals, from this run:\n%s", goals.c_str());
  return 0;
}

}  // namespace
}  // namespace hranovo::bench

// Qt's notes about the offscreen platform would bury the figures; real failures still show.
void drop_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(drop_notes);
  if (argc >= 5 && std::string(argv[1]) == "--child") return hranovo::bench::run_child(argc, argv);
  return hranovo::bench::run(argc, argv);
}
