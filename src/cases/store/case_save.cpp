#include "cases/store/case_save.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cases/store/case_delete.h"
#include "cases/store/case_rows.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

const char* flag(bool on) { return on ? "Y" : "N"; }

// Collects the first failure of a run of field writes.
class Writer {
public:
    explicit Writer(tables::TableServer& s) : s_(s) {}
    void text(std::string_view field, std::string_view value) { keep(s_.putString(field, value)); }
    void number(std::string_view field, double value) { keep(s_.putNumber(field, value)); }
    void keep(Status st)
    {
        if (status.isOk() && st.failed()) status = std::move(st);
    }
    Status status;

private:
    tables::TableServer& s_;
};

// `leftovers`: the save makes the case (a new one, a copy under a new
// title), and rows of the other case type are left under its title.
CaseWrites writesOf(const std::string& title, const CaseState& c, bool leftovers = false)
{
    CaseWrites w;
    w.title = title;
    auto text = [&](const char* field, std::string_view value) {
        w.main.push_back({field, false, std::string(value), 0});
    };
    auto number = [&](const char* field, double value) { w.main.push_back({field, true, "", value}); };
    const int iana = c.analysisButton == 1 ? 1 : c.analysisButton == 2 ? 2 : 3;
    const int ipsqb = c.pasquillButton == 0 ? 0 : c.pasquillButton == 1 ? 1 : 2;
    text("TITLE", title);
    text("FORM", c.form);
    // A choice stored as no number that the user left is written back as
    // stored, not as the choice none of the buttons stands for.
    if (c.analysisText.empty())
        number("IANA", iana);
    else
        text("IANA", c.analysisText);
    if (c.pasquillText.empty())
        number("IPSQB", ipsqb);
    else
        text("IPSQB", c.pasquillText);
    text("PARANAME", c.parameterSet);
    text("LCOUNTRY", flag(c.countryData));
    text("COUNNAME", c.countrySet);
    text("LUSERACC", flag(c.accidentData));
    text("ACCNAME", c.accidentSet);
    text("NORMLINK", c.aggregateData ? "A" : "L");
    // NONORLNK is not the window's: an overwritten record keeps it.
    text("TABSPY", c.shipments);
    text("LECONOMY", flag(c.economicData));
    text("ECONNAME", c.economicSet);
    text("LEXCLUSE", flag(c.exclusiveUse));
    text("PASQNAME", c.pasquillSet);
    text("PASQKAT", ipsqb == 2 ? c.pasquillCategory : "");
    static const char* const percent[] = {"PASQPRCA", "PASQPRCB", "PASQPRCC", "PASQPRCD", "PASQPRCE", "PASQPRCF"};
    for (int i = 0; i < 6; ++i) number(percent[i], ipsqb == 1 ? c.pasquillPercent[i] : 0);
    text("NORMNAME", c.normalSet);
    text("LUSERAGG", flag(c.normalData));
    text("LUSERESP", flag(c.respData));
    text("LUSERAER", flag(c.aerosolData));

    w.children.push_back({"MAINPACK", "PACKAGE", c.packages, std::nullopt});
    if (c.aggregateData)
        w.children.push_back({"MAINNORM", "NM", c.modes, c.distances});
    else
        w.children.push_back({"MAINLINK", "LINKNAME", c.links, std::nullopt});
    // A case made afresh has no rows but those it lists: rows of the other
    // type left under its title (another program's, a killed run's) would
    // be carried unseen. A saved case keeps those of its former type.
    if (leftovers && c.aggregateData)
        w.children.push_back({"MAINLINK", "LINKNAME", {}, std::nullopt, true});
    else if (leftovers)
        w.children.push_back({"MAINNORM", "NM", {}, std::vector<std::string>{}, true});
    return w;
}

// Whether rows of the other case type than `c`'s stand under `title`. A
// table that cannot be read is left as it is: the save does not need it.
bool otherTypeRowsLeft(const std::string& title, const CaseState& c)
{
    bool any = false;
    const Status st = readCaseRows(c.aggregateData ? "MAINLINK" : "MAINNORM", title,
                                   [&any](const tables::TableServer&) { any = true; });
    return st && any;
}

// Makes the case's rows of one child table match `list`: rows whose element
// is not listed are marked deleted, listed elements without a row get one.
// For MAINNORM, `distances` runs parallel to `list` and a found row takes the
// listed distance. Blank entries are skipped, never stored.
Status replaceRows(const std::string& title, const CaseWrites::Rows& rows)
{
    const char* field = rows.field.c_str();
    const std::vector<std::string>& list = rows.elements;
    const std::vector<std::string>* distances = rows.distances ? &*rows.distances : nullptr;
    auto opened = tables::openServer(rows.className);
    if (!opened) return opened.status();
    tables::TableServer& server = *opened.value();
    const int width = fieldWidth(server, field);
    std::vector<std::string> wanted;
    for (const std::string& e : list) wanted.push_back(text::padRight(e, width));

    // A row stays while its element is listed as often as rows of it were
    // met: of an element stored twice, one the user removed goes.
    std::map<std::string, std::size_t> listed;
    for (const std::string& e : wanted) ++listed[e];
    Status st = forEachCaseRow(server, title, [&](tables::TableServer& row) {
        const auto it = listed.find(row.getString(field));
        if (it != listed.end() && it->second > 0) {
            --it->second;
            return Status::ok();
        }
        return row.deleteRecord();
    });

    for (std::size_t i = 0; st && i < list.size(); ++i) {
        if (text::trim(list[i]).empty()) continue;
        const std::string distance =
            distances && i < distances->size() ? text::padRight((*distances)[i], fieldWidth(server, "DISTKM")) : "";
        // An element listed twice stands for two rows, each with its own distance.
        const auto before = static_cast<std::size_t>(std::count(wanted.begin(), wanted.begin() + i, wanted[i]));
        auto found = findCaseRow(server, title, field, list[i], before);
        if (!found) {
            st = found.status();
            break;
        }
        Writer w(server);
        if (found.value()) {
            if (!distances || server.getString("DISTKM") == distance) continue;
            w.text("DISTKM", distance);
        } else {
            w.keep(server.append());
            w.text("TITLE", title);
            w.text(field, wanted[i]);
            if (distances) w.text("DISTKM", distance);
        }
        w.keep(server.commit());
        st = w.status;
    }
    Status closed = server.close();
    return st ? closed : st;
}

SaveResult failed(Status st) { return {SaveOutcome::Failed, std::nullopt, std::move(st), {}, {}}; }

// The title a save writes under: the window's, in capitals as the title
// edit shows it, or while it is still the title of the case the window read,
// that title as stored: another program may have stored it in small letters,
// and the case is then saved over, not copied under the capitals.
std::string titleToSave(const CaseState& c, const CaseBaseline* baseline)
{
    const std::string typed = storedTitle(c.title);
    if (baseline && !baseline->title.empty() && storedTitle(baseline->title) == typed) return baseline->title;
    return typed;
}

// Marks deleted the record `recno` of `main` while it is blank, as an append
// of a save that failed left it.
Status discardBlank(tables::TableServer& main, std::uint32_t recno)
{
    if (recno > main.recCount()) return Status::ok();
    if (Status st = main.goTo(recno); !st) return st;
    if (main.eof() || main.isDeleted() || !main.isBlank()) return Status::ok();
    Status st = main.deleteRecord();
    if (st) st = main.commit();
    // Read again, so that a mark the file refused is not written by a later commit.
    if (!st) (void)main.goTo(recno);
    return st;
}

std::string wholeRecord(const tables::TableServer& server)
{
    std::string fields;
    for (int pos = 1; pos <= server.fileFieldCount(); ++pos) fields += server.getStringAt(pos);
    return fields;
}

// Moves `main` to the case's record: `record` while it is a visible record
// of `title`, else the first record of the title.
Result<bool> findCaseRecord(tables::TableServer& main, const std::string& title, std::uint32_t record)
{
    if (record != 0 && record <= main.recCount()) {
        if (Status st = main.goTo(record); !st) return st;
        if (!main.eof() && !main.isDeleted() && main.getString("TITLE") == title) return true;
    }
    return findCaseRow(main, title, "", "");
}

// Leaves `main` on the case's record when there is one; see findCaseRecord().
Result<StoredCase> readStoredCase(tables::TableServer& main, const std::string& title, std::uint32_t record)
{
    auto found = findCaseRecord(main, title, record);
    if (!found) return found.status();
    StoredCase stored;
    if (!found.value()) return stored;
    for (int pos = 1; pos <= main.fileFieldCount(); ++pos) stored.main.push_back(main.getStringAt(pos));
    for (const char* child : {"MAINPACK", "MAINLINK", "MAINNORM"}) {
        std::vector<std::string>& rows = stored.rows.emplace_back();
        const Status st =
            readCaseRows(child, title, [&rows](const tables::TableServer& row) { rows.push_back(wholeRecord(row)); });
        if (!st) return st;
    }
    return stored;
}

// What `mine` writes differently from `base`: the MAIN fields and the child
// tables whose rows the user changed.
CaseWrites changedWrites(const CaseWrites& mine, const CaseWrites& base)
{
    CaseWrites out;
    out.title = mine.title;
    for (const CaseWrites::Field& f : mine.main) {
        const auto same = std::find(base.main.begin(), base.main.end(), f);
        if (same == base.main.end()) out.main.push_back(f);
    }
    for (const CaseWrites::Rows& rows : mine.children) {
        if (std::find(base.children.begin(), base.children.end(), rows) == base.children.end())
            out.children.push_back(rows);
    }
    return out;
}

// The entries of `shown`, the case as the window read it, for the rows of
// `rows`; none when the window did not read them (the lists of the case's
// other type).
const std::vector<std::string>* shownEntries(const CaseState& shown, const CaseWrites::Rows& rows)
{
    if (rows.className == "MAINPACK") return &shown.packages;
    if (rows.className == "MAINLINK") return shown.aggregateData ? nullptr : &shown.links;
    if (rows.className == "MAINNORM") return shown.aggregateData ? &shown.modes : nullptr;
    return nullptr;
}

// The position of the `nth` entry of `list` equal to `entry`, from 0; the
// list's size when there is none.
std::size_t indexOf(const std::vector<std::string>& list, const std::string& entry, std::size_t nth = 0)
{
    const std::string key = text::trimRight(entry);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (text::trimRight(list[i]) == key && nth-- == 0) return i;
    return list.size();
}

// How often `entry` stands in `list` before position `end`.
std::size_t countBefore(const std::vector<std::string>& list, std::size_t end, const std::string& entry)
{
    const std::string key = text::trimRight(entry);
    return static_cast<std::size_t>(std::count_if(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end),
                                                  [&key](const std::string& e) { return text::trimRight(e) == key; }));
}

// A list the user changed since `shown`, put onto the case's rows as they
// are now: the user's removals, additions and distances, and every other
// stored entry as stored, so that another user's change of the list stays.
// The save is refused anyway when the rows are not those the window was told of.
Status ontoStoredRows(const std::string& title, const CaseState& shown, CaseWrites::Rows& rows)
{
    const std::vector<std::string>* before = shownEntries(shown, rows);
    if (!before) return Status::ok();
    const std::vector<std::string> noDistances;
    const std::vector<std::string>& mine = rows.elements;
    const std::vector<std::string>& mineDistances = rows.distances ? *rows.distances : noDistances;
    const std::vector<std::string>& shownDistances = rows.distances ? shown.distances : noDistances;
    const auto distanceOf = [](const std::vector<std::string>& distances, std::size_t i) {
        return i < distances.size() ? text::trimRight(distances[i]) : std::string();
    };
    CaseWrites::Rows out{rows.className, rows.field, {}, std::nullopt};
    if (rows.distances) out.distances.emplace();
    // The n-th row of an entry is its n-th entry in either list: of an entry
    // stored twice, the user may have removed one, or changed its distance.
    std::map<std::string, std::size_t> met;
    const Status st = readCaseRows(rows.className.c_str(), title, [&](const tables::TableServer& row) {
        const std::string entry = row.getString(rows.field);
        const std::size_t nth = met[text::trimRight(entry)]++;
        const std::size_t listed = indexOf(mine, entry, nth);
        const std::size_t was = indexOf(*before, entry, nth);
        const bool kept = listed < mine.size();
        const bool shownThen = was < before->size();
        if (!kept && shownThen) return;  // the user removed it
        out.elements.push_back(entry);
        if (!out.distances) return;
        // The user's distance where the user gave one: a mode added, or its distance changed.
        const bool given = kept && (!shownThen || distanceOf(shownDistances, was) != distanceOf(mineDistances, listed));
        out.distances->push_back(given ? distanceOf(mineDistances, listed) : row.getString("DISTKM"));
    });
    if (!st) return st;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // The user's additions; an entry the user kept that is stored no more was removed by the other.
        const std::size_t nth = countBefore(mine, i, mine[i]);
        if (indexOf(out.elements, mine[i], nth) < out.elements.size() ||
            indexOf(*before, mine[i], nth) < before->size())
            continue;
        out.elements.push_back(mine[i]);
        if (out.distances) out.distances->push_back(distanceOf(mineDistances, i));
    }
    rows = std::move(out);
    return Status::ok();
}

// Whether `now` differs from `base` in what `writes` writes: one of its MAIN
// fields, or the rows of one of its child tables.
bool touches(const tables::TableServer& main, const StoredCase& now, const StoredCase& base, const CaseWrites& writes)
{
    if (now.main.size() != base.main.size() || now.rows.size() != base.rows.size()) return true;
    for (const CaseWrites::Field& f : writes.main) {
        const auto pos = static_cast<std::size_t>(main.filePos(f.name));
        if (pos > 0 && pos <= now.main.size() && now.main[pos - 1] != base.main[pos - 1]) return true;
    }
    static const char* const kChildren[] = {"MAINPACK", "MAINLINK", "MAINNORM"};
    for (const CaseWrites::Rows& rows : writes.children)
        for (std::size_t i = 0; i < std::size(kChildren) && i < now.rows.size(); ++i)
            if (rows.className == kChildren[i] && now.rows[i] != base.rows[i]) return true;
    return false;
}

Status changedSince(const tables::TableServer& main)
{
    return Status::error(StatusCode::Changed, main.path(), "the case was changed by another user since it was read");
}

SaveResult refused(Message m) { return {SaveOutcome::Refused, std::move(m), {}, {}, {}}; }

// Names the tables of `writes` that a failed save wrote in full, the first
// `written` of MAIN and its child tables, and those it did not. MAIN is named
// only when the save changes a field of it.
void tellHowFar(const CaseWrites& writes, std::size_t written, SaveResult& r)
{
    if (!writes.main.empty()) (written > 0 ? r.savedTables : r.unsavedTables).emplace_back("MAIN");
    for (std::size_t i = 0; i < writes.children.size(); ++i) {
        // Leftover rows are named only where their removal failed.
        if (writes.children[i].leftovers && i + 1 != written) continue;
        (i + 1 < written ? r.savedTables : r.unsavedTables).push_back(writes.children[i].className);
    }
}

}  // namespace

Message overwriteQuestion() { return {"Edit Case", "Do You want to overwrite the existing Case?", BoxKind::YesNo}; }

Message caseExistsError() { return {"", "This Case name do already exist!", BoxKind::Error}; }

Message noTitleError() { return {"", "A Case name MUST be entered!", BoxKind::Error}; }

Status writeCase(tables::TableServer& main, const CaseWrites& w, bool append, bool onto, std::size_t* written,
                 std::uint32_t* appended)
{
    std::size_t done = 0;
    std::uint32_t made = 0;
    if (!written) written = &done;
    if (!appended) appended = &made;
    *written = 0;
    *appended = 0;
    Writer writer(main);
    if (append) writer.keep(main.append());
    if (!writer.status) return writer.status;
    if (append) *appended = main.recNo();
    std::vector<int> fields;
    for (const CaseWrites::Field& f : w.main) {
        fields.push_back(main.filePos(f.name));
        if (f.number)
            writer.number(f.name, f.value);
        else
            writer.text(f.name, f.text);
    }
    writer.keep(onto && !append ? main.commitOnto(fields) : main.commit());
    if (!writer.status) return writer.status;
    ++*written;
    for (const CaseWrites::Rows& rows : w.children) {
        if (Status st = replaceRows(w.title, rows); !st) return st;
        ++*written;
    }
    return Status::ok();
}

namespace {

SaveResult saveNow(tables::TableServer& main, const CaseState& c, const AskFn& ask, CaseBaseline* baseline)
{
    // One that cannot be dropped yet is tried again as the window closes, which tells it.
    if (baseline) (void)dropUnwritten(main, *baseline);
    const std::string title = titleToSave(c, baseline);
    const std::uint32_t record = baseline && baseline->title == title ? baseline->record : 0;
    Result<bool> found = false;
    CaseWrites writes;
    std::optional<files::WorkNote> note;
    bool ours = false;
    bool merge = false;
    // A case this window itself made and left half saved (a new case, or a
    // copy under a new title) is its own to finish: there is nothing of
    // anyone else's to ask about.
    const bool unfinished = baseline && baseline->unfinished && baseline->title == title;
    // Held from before the last look at the case to the end of its writes,
    // but for a MAIN write, which lets it go: the note keeps a delete out then.
    const MainLock locked(main);
    for (int tries = 0;; ++tries) {
        found = findCaseRecord(main, title, record);
        if (!found) return failed(found.status());
        if (found.value() && !unfinished) {
            if (c.window == CaseWindow::New) return refused(caseExistsError());
            if (!ask || !ask(overwriteQuestion())) return {SaveOutcome::Declined, std::nullopt, {}, {}, {}};
        }
        writes = writesOf(title, c, (!found.value() || unfinished) && otherTypeRowsLeft(title, c));
        // The case the window read: another user's save since is told before
        // anything is written (read after the question, which may wait long),
        // and once told it is kept wherever the window changed nothing.
        ours = baseline && found.value() && baseline->title == title;
        // Once told, only another change of what the user changed is told
        // again: a case that others keep changing elsewhere can still be saved.
        merge = ours && baseline->merge;
        if (merge) {
            writes = changedWrites(writes, writesOf(title, baseline->shown));
            for (CaseWrites::Rows& rows : writes.children)
                if (Status st = ontoStoredRows(title, baseline->shown, rows); !st) return failed(st);
        }
        // Noted before the case is looked at for the last time: of two
        // programs saving it at once, one meets the other's note, and a save
        // cut short is finished at the next start.
        auto noted = noteSave(main, writes);
        if (!noted) return failed(noted.status());
        const Status claimed = anotherSaveOf(main, title, &noted.value());
        Result<bool> again = claimed ? findCaseRecord(main, title, record) : Result<bool>(claimed);
        // A delete of the case under way holds its record: refused, rather
        // than write rows that its marks would leave behind or miss.
        const Status lock = again && again.value() && found.value() ? main.lockRecord() : Status::ok();
        if (again && again.value() == found.value() && lock) {
            note = std::move(noted.value());
            break;
        }
        (void)endSave(*noted);
        if (!again) return failed(again.status());
        if (lock.code() == StatusCode::InUse) return failed(caseInUse(main, title, "changed"));
        if (!lock && lock.code() != StatusCode::Changed) return failed(lock);
        // Made, changed or deleted by another user meanwhile: asked or refused afresh.
        if (tries == 2) return failed(caseInUse(main, title, "changed"));
    }
    const auto tell = [&]() -> SaveResult {
        auto now = readStoredCase(main, title, record);
        if (!now) return failed(now.status());
        baseline->stored = std::move(now.value());
        baseline->merge = true;
        return failed(changedSince(main));
    };
    const auto stop = [&](SaveResult r) {
        (void)endSave(*note);
        return r;
    };
    if (ours) {
        auto now = readStoredCase(main, title, record);
        if (!now) return stop(failed(now.status()));
        if (baseline->unread) {
            baseline->stored = now.value();
            baseline->unread = false;
        }
        if (merge ? touches(main, now.value(), baseline->stored, writes) : now.value() != baseline->stored) {
            SaveResult r = tell();
            // Refused before its first write: none of its tables holds the user's changes.
            if (r.status.code() == StatusCode::Changed) tellHowFar(writes, 0, r);
            return stop(std::move(r));
        }
    }
    std::size_t written = 0;
    std::uint32_t appended = 0;
    const std::uint32_t over = found.value() ? main.recNo() : 0;
    const Status st = writeCase(main, writes, !found.value(), merge, &written, &appended);
    // A failed save is told now; its note must not replay it over a later one.
    (void)endSave(*note);
    if (!st && written == 0 && appended != 0 && baseline) baseline->blank = appended;
    if (!st) {
        // A change met while writing is told as one met before: the baseline
        // takes the case as it is now, this save's writes with it.
        const bool told = ours && st.code() == StatusCode::Changed;
        SaveResult r = told ? tell() : failed(st);
        if (written == 0) return r;
        tellHowFar(writes, written, r);
        // What this save wrote is not another user's change: the next save
        // of the window compares with the case as this one left it, and so
        // finishes it. `shown` stays, so that a merge still writes all the
        // user changed.
        if (baseline && !told) {
            baseline->title = title;
            baseline->record = appended != 0 ? appended : over;
            baseline->unfinished = unfinished || !found.value();
            if (auto now = readStoredCase(main, title, baseline->record))
                baseline->stored = std::move(now.value());
            else
                baseline->unread = true;
        }
        return r;
    }
    // A new-case window holds no case once its save is through: a later
    // save there is refused, and nothing need be read for it.
    if (baseline && c.window == CaseWindow::New) {
        *baseline = CaseBaseline{};
    } else if (baseline) {
        const std::uint32_t saved = main.recNo();
        if (auto renewed = baselineOf(main, c)) {
            *baseline = std::move(renewed.value());
        } else {
            // Every table is written: the case is saved though it cannot be
            // read back now. `merge` stays, so that after a merge the next
            // save still writes only what the user changed.
            baseline->title = title;
            baseline->record = saved;
            baseline->shown = c;
            baseline->unfinished = false;
            baseline->unread = true;
        }
    }
    return {};
}

}  // namespace

Status dropUnwritten(tables::TableServer& main, CaseBaseline& baseline)
{
    if (baseline.blank == 0) return Status::ok();
    Status st = discardBlank(main, baseline.blank);
    if (st) baseline.blank = 0;
    return st;
}

SaveResult saveCase(tables::TableServer& main, const CaseState& c, const AskFn& ask, CaseBaseline* baseline)
{
    if (isBlankTitle(c.title)) return refused(noTitleError());
    if (!main.isOpen()) return failed(main.status());
    if (const Status& refusal = main.indexStatus(); !refusal) return failed(refusal);
    // Another program's save cut short would be written again at the next
    // start, over this one, and its delete cut short would delete the case
    // this one writes: they are finished first, as that start would.
    CutShortSave cut{titleToSave(c, baseline), {}};
    std::optional<Message> finished = finishInterruptedCaseWork(&cut);
    // Such a save of this case that cannot be finished yet keeps its note,
    // which would later write it over this one: refused before anything.
    SaveResult r =
        cut.why ? saveNow(main, c, ask, baseline) : refused(cutShortRefusal(cut, "save", "press Save Case again"));
    r.finished = std::move(finished);
    return r;
}

Result<CaseBaseline> baselineOf(tables::TableServer& main, const CaseState& shown)
{
    CaseBaseline b;
    b.title = storedTitle(shown.title);
    b.shown = shown;
    // The window shows the title in capitals, whatever the record holds.
    if (!main.eof() && !main.isDeleted() && storedTitle(main.getString("TITLE")) == b.title) {
        b.title = main.getString("TITLE");
        b.record = main.recNo();
    }
    auto stored = readStoredCase(main, b.title, b.record);
    if (!stored) return stored.status();
    b.stored = std::move(stored.value());
    if (!b.stored.main.empty()) b.record = main.recNo();
    return b;
}

}  // namespace vldx::cases::store
