// Speed and memory of a browse view over a large LINK table, as a user works
// it: open, Go To Bottom, Go To Top, a name typed into the grid, a page down,
// and the rows read again after the current record was deleted.
//   browse_bench make DIR [records]   writes Link.dbf and Link.ntx into DIR
//   browse_bench run DIR              prints one "name seconds" line per move,
//                                     the record the typed name selected, and
//                                     the peak memory in megabytes
// Two builds are compared by running `run` of each alternately on one DIR;
// each run leaves one more record marked deleted.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "bridge/table_record_cursor.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "platform/ui/browse_view.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "xbase/table.h"

using namespace vldx;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const Status& s)
{
    std::fprintf(stderr, "browse_bench: %s\n", s.toString().c_str());
    std::exit(1);
}

void check(const Status& s)
{
    if (!s) fail(s);
}

int make(const std::string& dir, std::uint32_t count)
{
    std::filesystem::create_directories(dir);
    const tables::TableDescription* link = tables::findTable("LINK");
    const std::string path = dir + "/" + link->fileName;
    check(xbase::Table::create(path, link->layout()));
    auto opened = xbase::Table::open(path, {false, false});
    if (!opened) fail(opened.status());
    xbase::Table& t = *opened.value();
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    const int name = t.fieldPos("LINKNAME");
    const int descrip = t.fieldPos("DESCRIP");
    for (const std::uint32_t i : order) {
        char text[16];
        std::snprintf(text, sizeof text, "LK%07u", i);
        check(t.append());
        check(t.putString(name, text));
        check(t.putString(descrip, "A LINK OF THE BENCH"));
    }
    check(t.createIndex("Link", "linkname"));
    check(t.close());
    return 0;
}

double timed(const std::function<void()>& move)
{
    const auto start = Clock::now();
    move();
    QApplication::processEvents();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string selected(ui::BrowseView& view)
{
    return view.currentIndex().isValid() ? view.currentIndex().data().toString().toStdString() : "(none)";
}

int run(const std::string& dir)
{
    searchpath::set(dir);
    directories::setDatabaseDirectory(dir);
    auto made = tables::makeServer("LINK");
    if (!made) fail(made.status());
    tables::TableServer& server = *made.value();
    check(server.setOrder(1));
    check(server.goTop());
    bridge::TableRecordCursor cursor(server);
    std::vector<ui::BrowseColumn> columns = {{"LINKNAME", "Name:", 12, {}}, {"DESCRIP", "Description:", 25, {}}};
    ui::BrowseView* view = nullptr;
    std::printf("open %.4f\n", timed([&] {
                    view = new ui::BrowseView(cursor, columns);
                    view->resize(800, 600);
                    view->show();
                }));
    std::printf("go_to_bottom %.4f\n", timed([&] { view->goBottom(); }));
    std::printf("go_to_top %.4f\n", timed([&] { view->goTop(); }));
    std::printf("page_down_x50 %.4f\n", timed([&] {
                    for (int i = 0; i < 50; ++i) QTest::keyClick(view, Qt::Key_PageDown);
                }));
    view->goBottom();
    std::printf("type_LK05 %.4f\n", timed([&] { QTest::keyClicks(view, QStringLiteral("LK05")); }));
    std::printf("typed_selects %s\n", selected(*view).c_str());
    // The current record marked deleted, as a Delete leaves it, then the rows read again.
    check(server.deleteRecord());
    check(server.commit());
    std::printf("refresh_after_delete %.4f\n", timed([&] { view->refresh(); }));
    std::printf("after_delete_selects %s\n", selected(*view).c_str());
    delete view;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_mb %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: browse_bench make DIR [records] | run DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = argv[2];
    if (mode == "make") return make(dir, argc > 3 ? static_cast<std::uint32_t>(std::atol(argv[3])) : 1'000'000);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run(dir);
}
