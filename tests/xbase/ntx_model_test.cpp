// Long random runs of changes against a plain model of the entries: after
// every step the tree must hold the model's entries in its order, both ways,
// seek as the model does, count them, and account for every page of its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "other_program_runner.h"
#include "xbase/ntx_btree.h"
#include "xbase/ntx_file.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_page_store.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/ntx_update.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using testing::checkTree;
using testing::ScratchDir;
using testing::walk;

// The expected content: (key, record) pairs sorted by key then record number, the order the index
// keeps among equal keys when it makes the change itself.
struct Model {
    std::set<std::pair<std::string, std::uint32_t>> entries;
    // Keys whose run another program's changes may have left out of record order.
    std::set<std::string> anyOrder;

    // True unless a key's run may hold its records in any order.
    bool ordered(const std::string& key) const { return !anyOrder.count(key); }
    void erase(const std::string& key, std::uint32_t recno)
    {
        entries.erase({key, recno});
        // Record numbers start at 1, so {key, 0} bounds the key's run from below; once the run is
        // empty the key leaves anyOrder, and a run later rebuilt by this index alone is checked in
        // record order again.
        auto it = entries.lower_bound({key, 0});
        if (it == entries.end() || it->first != key) anyOrder.erase(key);
    }
};

std::string describe(const NtxEntry& e)
{
    // Trailing blanks are trimmed so a padded key reads short, e.g. ("AB", 3) shows as (AB,3).
    std::string k = e.key;
    while (!k.empty() && k.back() == ' ') k.pop_back();
    return "(" + k + "," + std::to_string(e.recno) + ")";
}

class ModelRun {
public:
    ModelRun(std::size_t keySize, unsigned seed)
        : dir_("model_" + std::to_string(keySize)), keySize_(keySize), rng_(seed)
    {
        // One Character field as wide as the key size, so that keys evaluated from expression "k"
        // come out exactly keySize bytes long.
        fields_ = {{"K", FieldType::Character, static_cast<int>(keySize), 0}};
        path_ = dir_.file("model.ntx");
    }

    ::testing::AssertionResult open()
    {
        // Starts from an empty index built on disk, then opens it for writing (false is not
        // read-only).
        if (Status s = NtxIndex::build(path_, "k", fields_, {}); !s)
            return ::testing::AssertionFailure() << s.toString();
        auto opened = NtxIndex::open(path_, fields_, false);
        if (!opened) return ::testing::AssertionFailure() << opened.status().toString();
        index_ = *opened;
        // A second handle on the same file with its own page store plays the other program; it
        // writes pages the main index did not write.
        if (Status s = other_.open(path_, false, systemFiles()); !s)
            return ::testing::AssertionFailure() << s.toString();
        otherStore_ = std::make_unique<ntx::PageStore>(other_);
        // The file size the first check compares against to see whether a step grew the file.
        lastSize_ = testing::readBytes(path_).size();
        return ::testing::AssertionSuccess();
    }

    // Few distinct keys, so that runs of equal keys are long; some differ
    // only in trailing blanks against a shorter one's padding, or in bytes
    // above 127 that sort after every ASCII byte.
    std::string randomKey()
    {
        // Includes the empty stem (all blanks once padded) and a stem starting with a blank.
        static const std::vector<std::string> stems = {
            "A", "A!", "AB", "AB\x7f", "AB\x80", "AB\xc4", "B", "B\xe9", "\xc4", "\xe4Z", "\xff", " A", "",
        };
        std::string key = stems[rng_() % stems.size()];
        // One key in four gets one to three copies of a single digit from 0 to 2, e.g. "AB"
        // becomes "AB11".
        if (rng_() % 4 == 0) key += std::string(1 + rng_() % 3, static_cast<char>('0' + rng_() % 3));
        key.resize(keySize_, ' ');
        return key;
    }
    // recnos_ is twice the growth limit, so random (key, record) pairs sometimes repeat.
    std::uint32_t randomRecno() { return 1 + static_cast<std::uint32_t>(rng_() % recnos_); }

    const std::pair<std::string, std::uint32_t>& anyEntry()
    {
        auto it = model_.entries.begin();
        // The modulo needs a non-empty model; step calls this only after the insert branch has
        // handled the empty case.
        std::advance(it, static_cast<long>(rng_() % model_.entries.size()));
        return *it;
    }

    // An entry put at the end of its run, as another program puts a changed key.
    Status insertAtEnd(const NtxEntry& e, const NtxEntry* from)
    {
        // The lock (true, exclusive) comes first, then the store is refreshed so it sees pages the
        // main index wrote since its last use.
        ntx::FileLock lock(other_, true);
        if (!lock.status()) return lock.status();
        if (Status s = otherStore_->refresh(); !s) return s;
        if (from) {
            // A change is the old entry removed and then the new one inserted.
            if (Status s = ntx::removeItem(*otherStore_, *from); !s) return s;
        }
        // InRun::End puts the entry after every equal key, whatever its record number, so its run
        // may leave record order.
        if (Status s = ntx::insertItem(*otherStore_, e, ntx::InRun::End); !s) return s;
        // Nothing reaches the file until this commit.
        return otherStore_->commit();
    }

    void step(std::string& what)
    {
        const unsigned pick = rng_() % 100;
        const bool grow = phaseGrow_;
        // Growing: 65% inserts, 20% removes, 15% changes; shrinking: 30%, 50%, 20%; an empty model
        // always inserts.
        if (model_.entries.empty() || (grow ? pick < 65 : pick < 30)) {
            NtxEntry e{randomKey(), randomRecno()};
            const bool atEnd = otherWrites_ && rng_() % 3 == 0;
            what = std::string(atEnd ? "end-insert " : "insert ") + describe(e);
            // Inserting an entry already present must succeed, and the later key count must still
            // match the model, so it adds no second copy.
            if (model_.entries.count({e.key, e.recno})) {
                if (atEnd) return;  // the other program never puts an entry in twice
                ASSERT_TRUE(index_->insert(e)) << what;
                return;
            }
            const Status s = atEnd ? insertAtEnd(e, nullptr) : index_->insert(e);
            ASSERT_TRUE(s) << what << ": " << s.toString();
            model_.entries.emplace(e.key, e.recno);
            if (atEnd) model_.anyOrder.insert(e.key);
        } else if (grow ? pick < 85 : pick < 80) {
            // Copied, not referenced, since the model's set is changed below.
            const auto victim = anyEntry();
            what = "remove " + describe({victim.first, victim.second});
            const Status s = index_->remove({victim.first, victim.second});
            ASSERT_TRUE(s) << what << ": " << s.toString();
            model_.erase(victim.first, victim.second);
        } else {
            const auto victim = anyEntry();
            NtxEntry to{randomKey(), victim.second};
            // A change onto an entry already present is skipped; the check still runs.
            if (model_.entries.count({to.key, to.recno})) return;
            const bool atEnd = otherWrites_ && rng_() % 2 == 0;
            NtxEntry from{victim.first, victim.second};
            what = std::string(atEnd ? "end-change " : "change ") + describe(from) + " to " + describe(to);
            const Status s = atEnd ? insertAtEnd(to, &from) : index_->replace(from, to);
            ASSERT_TRUE(s) << what << ": " << s.toString();
            // The old entry goes first, which can drop its key from anyOrder if its run empties;
            // the new key is then marked if another program placed it.
            model_.erase(from.key, from.recno);
            model_.entries.emplace(to.key, to.recno);
            if (atEnd) model_.anyOrder.insert(to.key);
        }
    }

    // The walk agrees with the model: keys in the model's order, each run
    // holding the model's records, in record order unless another program
    // reordered it.
    void expectWalk(const std::vector<NtxEntry>& got)
    {
        ASSERT_EQ(got.size(), model_.entries.size());
        auto it = model_.entries.begin();
        // Walks the model and the tree one run of equal keys at a time: e.g. the model has "A"
        // with records {3, 7} and the tree gives (A,7),(A,3); the sets match, and the order check
        // fails unless "A" is in anyOrder.
        for (std::size_t i = 0; i < got.size();) {
            const std::string& key = it->first;
            std::set<std::uint32_t> want, have;
            std::vector<std::uint32_t> wantOrder, haveOrder;
            for (; it != model_.entries.end() && it->first == key; ++it) {
                want.insert(it->second);
                wantOrder.push_back(it->second);
            }
            for (; i < got.size() && got[i].key == key; ++i) {
                have.insert(got[i].recno);
                haveOrder.push_back(got[i].recno);
            }
            // A key the tree put elsewhere leaves this run short or empty, so the set comparison
            // catches it.
            ASSERT_EQ(have, want) << "run " << describe({key, 0}) << " at " << i;
            if (model_.ordered(key)) {
                ASSERT_EQ(haveOrder, wantOrder) << "run " << describe({key, 0});
            }
        }
    }

    void check(const std::string& what)
    {
        SCOPED_TRACE(what);
        auto forward = walk(*index_);
        ASSERT_TRUE(forward) << forward.status().toString();
        ASSERT_NO_FATAL_FAILURE(expectWalk(*forward));
        auto backward = walk(*index_, true);
        ASSERT_TRUE(backward) << backward.status().toString();
        // The backward walk must give the same list as the forward one, entry by entry.
        ASSERT_EQ(backward->size(), forward->size());
        for (std::size_t i = 0; i < forward->size(); ++i) {
            ASSERT_EQ((*backward)[i].key, (*forward)[i].key) << i;
            ASSERT_EQ((*backward)[i].recno, (*forward)[i].recno) << i;
        }

        const auto shape = checkTree(path_);
        ASSERT_EQ(shape.problem, "");
        ASSERT_EQ(shape.underfull, 0u);
        ASSERT_EQ(shape.keys, model_.entries.size());
        const std::size_t size = testing::readBytes(path_).size();
        // Free pages are allowed, but a file that grew while pages were free did not reuse them.
        if (size > lastSize_) {
            ASSERT_EQ(shape.freePages, 0u) << "the file grew with pages free";
        }
        lastSize_ = size;
        // The deepest tree seen; the test checks it reached the expected depth.
        maxDepth_ = std::max(maxDepth_, shape.depth);

        std::uint32_t counted = 0;
        // The count comes through the census callback; a failing entryCount ends the census with
        // its status.
        ASSERT_TRUE(index_->census(false, [&](NtxIndex::Census& c) {
            auto n = c.entryCount();
            if (!n) return n.status();
            counted = *n;
            return Status::ok();
        }));
        ASSERT_EQ(counted, model_.entries.size());

        // Seeks: a whole key, a part of one, one between keys, past the end.
        for (int n = 0; n < 4; ++n) {
            std::string prefix;
            switch (rng_() % 4) {
            case 0:
                // An existing key, or a random one when the tree is empty.
                prefix = forward->empty() ? randomKey() : (*forward)[rng_() % forward->size()].key;
                break;
            case 1:
                prefix = randomKey().substr(0, 1 + rng_() % 4);
                break;
            case 2:
                prefix = randomKey();
                break;
            default:
                // One to three 0xff bytes: above almost every key, but a prefix of one 0xff byte
                // still matches the padded key of the "\xff" stem.
                prefix = std::string(1 + rng_() % 3, '\xff');
                break;
            }
            // The expected answer is the first walked entry whose leading bytes compare at or
            // above the prefix; std::string compares bytes as unsigned, so bytes above 127 sort
            // last.
            const auto want = std::find_if(forward->begin(), forward->end(), [&](const NtxEntry& e) {
                return e.key.compare(0, prefix.size(), prefix) >= 0;
            });
            auto got = index_->lowerBound(prefix);
            ASSERT_TRUE(got) << got.status().toString();
            if (want == forward->end()) {
                ASSERT_FALSE(*got) << "seek " << describe({prefix, 0});
            } else {
                ASSERT_TRUE(*got) << "seek " << describe({prefix, 0});
                ASSERT_EQ((*got)->key, want->key);
                ASSERT_EQ((*got)->recno, want->recno) << "seek " << describe({prefix, 0});
            }
        }
        // Steps from anywhere, not only along a scan, and from entries the tree lacks.
        for (int n = 0; n < 4 && !forward->empty(); ++n) {
            const std::size_t i = rng_() % forward->size();
            const bool ahead = rng_() % 2 == 0;
            auto got = ahead ? index_->next((*forward)[i]) : index_->prev((*forward)[i]);
            ASSERT_TRUE(got) << got.status().toString();
            // At the ends there is no neighbour and the step must give an empty result, not an
            // error.
            const bool none = ahead ? i + 1 == forward->size() : i == 0;
            ASSERT_EQ(!*got, none);
            if (!none) {
                const NtxEntry& want = (*forward)[ahead ? i + 1 : i - 1];
                ASSERT_EQ((*got)->key, want.key);
                ASSERT_EQ((*got)->recno, want.recno) << (ahead ? "next of " : "prev of ") << describe((*forward)[i]);
            }
        }
        for (int n = 0; n < 2; ++n) {
            const NtxEntry absent{randomKey(), randomRecno()};
            // A pair already present is not absent, and in an out-of-order run its place is
            // unknown, so both are skipped.
            if (model_.entries.count({absent.key, absent.recno}) || !model_.ordered(absent.key)) continue;
            const bool ahead = rng_() % 2 == 0;
            auto got = ahead ? index_->next(absent) : index_->prev(absent);
            ASSERT_TRUE(got) << got.status().toString();
            // Absent (B,5) with model entries (B,2) and (B,9): next must give (B,9) and prev
            // (B,2).
            const auto after = model_.entries.upper_bound({absent.key, absent.recno});
            std::optional<std::pair<std::string, std::uint32_t>> want;
            if (ahead && after != model_.entries.end()) want = *after;
            if (!ahead && after != model_.entries.begin()) want = *std::prev(after);
            // Where the neighbour lies in a run out of order, the model cannot say.
            if (want && !model_.ordered(want->first)) continue;
            ASSERT_EQ(want.has_value(), got->has_value()) << "from absent " << describe(absent);
            if (want) {
                ASSERT_EQ((*got)->key, want->first);
                ASSERT_EQ((*got)->recno, want->second) << "from absent " << describe(absent);
            }
        }
        // Fractions rise along the order and lead back to their entry.
        double last = -1;
        for (std::size_t i = 0; i < forward->size(); ++i) {
            auto f = index_->fractionOf((*forward)[i]);
            ASSERT_TRUE(f);
            // Fractions strictly increase along the walk; about one entry in eight is then sought
            // back by its fraction.
            ASSERT_GT(*f, last) << "fraction of " << describe((*forward)[i]);
            last = *f;
            if (rng_() % 8 == 0) {
                auto back = index_->atFraction(*f);
                ASSERT_TRUE(back && *back);
                ASSERT_EQ((*back)->recno, (*forward)[i].recno) << "fraction " << *f;
                ASSERT_EQ((*back)->key, (*forward)[i].key);
            }
        }
    }

    void run(std::size_t steps, std::size_t high, bool otherWrites)
    {
        otherWrites_ = otherWrites;
        // Record numbers range up to twice the growth limit.
        recnos_ = static_cast<std::uint32_t>(high * 2);
        for (std::size_t n = 0; n < steps; ++n) {
            // The phase turns to shrinking once the model reaches high entries, and back to
            // growing when it empties, which is counted.
            if (phaseGrow_ && model_.entries.size() >= high) phaseGrow_ = false;
            if (!phaseGrow_ && model_.entries.empty()) {
                phaseGrow_ = true;
                ++emptied_;
            }
            std::string what;
            // A failing step or check ends the run so later steps do not pile failures on a broken
            // tree.
            ASSERT_NO_FATAL_FAILURE(step(what)) << "step " << n;
            ASSERT_NO_FATAL_FAILURE(check(what)) << "step " << n << " " << what;
        }
    }

    // Members are set up in this order, so dir_ exists before the constructor asks it for path_.
    ScratchDir dir_;
    std::size_t keySize_;
    std::mt19937 rng_;
    std::vector<FieldInfo> fields_;
    std::string path_;
    std::shared_ptr<NtxIndex> index_;
    // The second handle used by insertAtEnd; otherStore_ reads and writes through it.
    ntx::File other_;
    std::unique_ptr<ntx::PageStore> otherStore_;
    Model model_;
    std::uint32_t recnos_ = 100;
    bool otherWrites_ = false;
    bool phaseGrow_ = true;
    // lastSize_ is updated by each check; maxDepth_ and emptied_ are read by the test after the
    // run.
    std::size_t lastSize_ = 0, maxDepth_ = 0, emptied_ = 0;
};

// Pages of two keys (250-byte keys) grow five levels deep from 60 entries,
// pages of four (150) four levels from 90; each run is emptied and grown again.
TEST(NtxModel, AgreesAfterEveryStep)
{
    struct Case {
        std::size_t keySize, high, depth;
    } const cases[] = {{250, 60, 5}, {150, 90, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keySize);
        // A fixed seed makes every run repeat the same steps.
        ModelRun run(c.keySize, 20261215);
        ASSERT_TRUE(run.open());
        ASSERT_NO_FATAL_FAILURE(run.run(800, c.high, true));
        EXPECT_GE(run.maxDepth_, c.depth);
        // At least one full empty-and-regrow cycle must have happened.
        EXPECT_GE(run.emptied_, 1u);
    }
}

}  // namespace
}  // namespace vldx::xbase

namespace vldx::xbase {
namespace {

std::string trimmed(std::string s)
{
    // An all-blank string gives npos, and npos + 1 wraps to 0, so everything is erased and the
    // result is empty.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The same through the table, with records deleted, and the other program
// changing keys and appending beside it; it reads and changes what we wrote.
TEST(NtxModelTable, AgreesWithTheOtherProgramBeside)
{
    constexpr int kWidth = 250;
    tabletest::Dir dir;
    const std::string dbf = dir / "items.dbf";
    const std::string ntx = dir / "items.ntx";
    // NAME is field 1, the one written by putString(1, ...) and read by getString(1).
    ASSERT_TRUE(Table::create(dbf, {{"NAME", FieldType::Character, kWidth, 0}, {"QTY", FieldType::Numeric, 8, 2}}));
    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& table = **opened;
    // Index "items" on expression "name", made the controlling order so navigation and seeks go
    // through it.
    ASSERT_TRUE(table.createIndex("items", "name"));
    ASSERT_TRUE(table.setOrder(1));
    std::mt19937 rng(7);
    const std::size_t steps = 200;
    // Padded to kWidth, as getString returns them, so comparisons take no trimming.
    std::vector<std::string> names;  // by record number - 1, padded
    std::vector<bool> deleted;
    // Padded names the other program changed a record into; their runs are not checked for record
    // order.
    std::set<std::string> anyOrder;
    static const std::vector<std::string> stems = {"A", "AB", "AB\x7f", "AB\xc4", "B", "\xc4", "\xe4Z", "\xff", " A"};
    auto randomName = [&] {
        std::string n = stems[rng() % stems.size()];
        // One name in three gets a single digit from 0 to 2 appended.
        if (rng() % 3 == 0) n += std::to_string(rng() % 3);
        return n;
    };
    auto pad = [&](std::string n) {
        n.resize(kWidth, ' ');
        return n;
    };
    for (std::size_t step = 0; step < steps; ++step) {
        // Our append 35%, our change 30%, delete 7%, the other program's change 18%, its append
        // 10%; the first step always appends.
        const unsigned pick = rng() % 100;
        std::string what;
        if (names.empty() || pick < 35) {
            const std::string n = randomName();
            what = "append " + n;
            ASSERT_TRUE(table.append() && table.putString(1, n) && table.commit()) << table.status().toString();
            names.push_back(pad(n));
            deleted.push_back(false);
        } else if (pick < 65) {
            const auto r = static_cast<std::uint32_t>(1 + rng() % names.size());
            const std::string n = randomName();
            what = "change " + std::to_string(r) + " " + n;
            ASSERT_TRUE(table.goTo(r) && table.putString(1, n) && table.commit()) << table.status().toString();
            names[r - 1] = pad(n);
        } else if (pick < 72) {
            const auto r = static_cast<std::uint32_t>(1 + rng() % names.size());
            what = "delete " + std::to_string(r);
            // A deleted record stays in the table and in the index; only the walk and seeks below
            // skip it.
            ASSERT_TRUE(table.goTo(r) && table.deleteRecord() && table.commit()) << table.status().toString();
            deleted[r - 1] = true;
        } else if (pick < 90) {
            const auto r = static_cast<std::uint32_t>(1 + rng() % names.size());
            const std::string n = randomName();
            what = "other change " + std::to_string(r) + " " + n;
            // The other program's change to record r's field 1 must exit with 0.
            ASSERT_EQ(OtherProgram({dbf, "-i", ntx, "change", std::to_string(r), "1", n}).wait(), 0) << what;
            names[r - 1] = pad(n);
            anyOrder.insert(pad(n));
        } else {
            const std::string n = randomName();
            what = "other append " + n;
            ASSERT_EQ(OtherProgram({dbf, "-i", ntx, "append", "1=" + n}).wait(), 0) << what;
            names.push_back(pad(n));
            deleted.push_back(false);
            // At the end of its run: in record order, since it is the highest record.
        }
        // Set after the step, so it labels only the checks that follow.
        SCOPED_TRACE("step " + std::to_string(step) + " " + what);
        // The visible records in key order; runs in record order unless the other program changed a key into them.
        std::vector<std::pair<std::string, std::uint32_t>> want;
        // The expected walk: records not deleted, sorted by name then record number.
        for (std::uint32_t r = 1; r <= names.size(); ++r)
            if (!deleted[r - 1]) want.emplace_back(names[r - 1], r);
        std::sort(want.begin(), want.end());
        std::vector<std::pair<std::string, std::uint32_t>> got;
        ASSERT_TRUE(table.goTop());
        while (!table.eof()) {
            got.emplace_back(table.getString(1), table.recNo());
            ASSERT_TRUE(table.skip(1)) << table.status().toString();
        }
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].first, want[i].first) << i;
            // Record numbers are checked only in runs that only this side wrote.
            if (!anyOrder.count(got[i].first)) {
                ASSERT_EQ(got[i].second, want[i].second) << i;
            }
        }
        std::vector<std::uint32_t> back;
        ASSERT_TRUE(table.goBottom());
        // The loop ends on bof either from the while test or from the break right after a step
        // back from the first record.
        while (!table.bof()) {
            back.push_back(table.recNo());
            ASSERT_TRUE(table.skip(-1)) << table.status().toString();
            if (table.bof()) break;
        }
        std::reverse(back.begin(), back.end());
        ASSERT_EQ(back.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(back[i], got[i].second) << i;
        // The record count includes deleted records.
        ASSERT_EQ(table.recCount(), names.size());
        for (int n = 0; n < 3; ++n) {
            std::string key;
            switch (rng() % 3) {
            case 0:
                // Trimmed, so the seek matches the whole name as a prefix.
                key = got.empty() ? randomName() : trimmed(got[rng() % got.size()].first);
                break;
            case 1:
                key = randomName().substr(0, 1);
                break;
            default:
                // Above every name: even "\xff" padded with blanks compares below it, so the seek
                // must miss and stand at eof.
                key = "\xff\xff";
                break;
            }
            ASSERT_TRUE(table.seek(key)) << table.status().toString();
            const auto at = std::find_if(got.begin(), got.end(),
                                         [&](const auto& e) { return e.first.compare(0, key.size(), key) >= 0; });
            // Found means the first entry at or above the key starts with it; then the table must
            // stand on that record, otherwise at eof.
            const bool found = at != got.end() && at->first.compare(0, key.size(), key) == 0;
            ASSERT_EQ(table.found(), found) << "seek " << key;
            if (found) {
                ASSERT_EQ(table.recNo(), at->second) << "seek " << key;
            } else {
                ASSERT_TRUE(table.eof()) << "seek " << key;
            }
        }
        // The file stays sound after every step, including the other program's.
        ASSERT_EQ(testing::checkTree(ntx).problem, "");
    }
    // Closed first, so the final checks and the other program's change read what we wrote.
    ASSERT_TRUE(table.close());
    testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
    // The other program opens and changes what we wrote last.
    ASSERT_EQ(OtherProgram({dbf, "-i", ntx, "change", "1", "1", "ZZ"}).wait(), 0);
    testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
}

}  // namespace
}  // namespace vldx::xbase
