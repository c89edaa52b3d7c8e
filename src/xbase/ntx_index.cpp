#include "xbase/ntx_index.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/runtime/files.h"
#include "xbase/ntx_btree.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_census.h"
#include "xbase/ntx_count_note.h"
#include "xbase/ntx_file.h"
#include "xbase/ntx_journal.h"
#include "xbase/ntx_page_store.h"
#include "xbase/ntx_update.h"

namespace vldx::xbase {

using ntx::Found;
using ntx::ItemView;

struct NtxIndex::Impl {
    ntx::File file;
    ntx::PageStore store{file};
    KeyExpression expression;
    std::mutex mutex;

    // Where the last step ended, with its path from the root, so that the next
    // step of a scan needs no search. Valid while the store's generation is unchanged.
    struct Hint {
        std::uint64_t generation = 0;
        std::optional<Found> at;
    } hint;

    Status keySizeCheck(const NtxEntry& e) const
    {
        if (e.key.size() != expression.keySize())
            return Status::error(StatusCode::InvalidArgument, file.name(),
                                 "key of " + std::to_string(e.key.size()) + " bytes, the index has " +
                                     std::to_string(expression.keySize()));
        return Status::ok();
    }

    // When the file was last seen unchanged. A step of a scan within kScanTrust
    // of that look reuses it: a sequential scan then costs no system call per
    // step, and sees the file as it was at most that long ago, give or take one
    // tick of the coarse clock (a few milliseconds).
    static constexpr std::int64_t kScanTrust = 1'000'000;  // ns
    std::int64_t lastLook = std::numeric_limits<std::int64_t>::min() / 2;

    static std::int64_t now() { return ntx::coarseNow(); }
    // Tells leaves of this index from those of an index freed before it was made.
    const std::uint64_t serial = nextSerial();

    static std::uint64_t nextSerial()
    {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    // Whether the cached pages still show the file, looking at it unless a
    // scan step looked very recently.
    bool unchanged()
    {
        if (!store.beginUnlocked()) return false;
        const std::int64_t at = now();
        if (at - lastLook < kScanTrust) return true;
        if (!store.confirmUnchanged()) return false;
        lastLook = at;
        return true;
    }

    // Runs `step` without the lock on the cached pages, and keeps the answer
    // when the header, read once after it, shows the file unchanged since the
    // cache was filled; else (a page not cached, or the file changed) runs it
    // again under the file's shared lock on a refreshed store. A step of a
    // scan (`scan` +1 forward, -1 backward, 0 for none) does not look at the
    // file within kScanTrust of the last look, and when it needs the lock
    // copies the whole run of entries under the parent of the leaf it lands
    // in (see copyRun).
    template <class Step>
    Result<std::optional<NtxEntry>> read(Step step, NtxLeaf* leaf, int scan = 0)
    {
        std::lock_guard guard(mutex);
        const std::int64_t at = now();
        const bool trusted = scan != 0 && at - lastLook < kScanTrust;
        if (store.beginUnlocked()) {
            auto found = step();
            if ((found || !store.missed()) && (trusted || store.confirmUnchanged())) {
                if (!trusted) lastLook = at;
                return settle(std::move(found), leaf, scan != 0 ? RunFrom::Cache : RunFrom::None);
            }
        }
        std::optional<ntx::FileLock> lock;
        if (Status s = lockAndRefresh(lock, false); !s) return s;
        lastLook = now();
        return settle(step(), leaf, scan != 0 ? RunFrom::File : RunFrom::None);
    }

    // Where a scan's run of entries comes from: none (one leaf is copied), the
    // cached pages alone (all of them must be at hand), or the file under its lock.
    enum class RunFrom { None, Cache, File };

    Result<std::optional<NtxEntry>> settle(Result<std::optional<Found>> found, NtxLeaf* leaf, RunFrom run)
    {
        if (!found) return found.status();
        if (leaf && !(run != RunFrom::None && copyRun(*found, *leaf, run == RunFrom::File))) copyLeaf(*found, *leaf);
        std::optional<NtxEntry> out;
        if (*found) {
            out = (*found)->entry;
            hint = {store.generation(), std::move(*found)};
        } else {
            hint = {};
        }
        return out;
    }

    static void appendItems(const ntx::PageImage& page, NtxLeaf& leaf)
    {
        for (std::size_t i = 0; i < page.size(); ++i) {
            leaf.recnos.push_back(page.recno(i));
            leaf.keys += page.key(i);
        }
    }

    void copyLeaf(const std::optional<Found>& found, NtxLeaf& leaf) const
    {
        leaf.recnos.clear();
        leaf.keys.clear();
        if (!found || found->path.empty() || !found->path.back().page->leaf()) return;
        const ntx::Level& at = found->path.back();
        leaf.owner = serial;
        leaf.generation = store.generation();
        leaf.keySize = expression.keySize();
        leaf.at = at.index;
        appendItems(*at.page, leaf);
        leaf.ordered = false;
    }

    // Every entry under the parent of the leaf that `found` lies in, in order
    // (its leaves and the parent's own keys between them), so that a scan steps
    // through them as through one leaf and meets a page boundary only once per
    // parent. The leaves come `fromFile` under its lock, in as few reads as
    // their places allow, or else from the cache when it holds them all. False
    // when that cannot be done (no parent, a child not at hand or not a sound
    // leaf); the caller then copies the one leaf.
    bool copyRun(const std::optional<Found>& found, NtxLeaf& leaf, bool fromFile)
    {
        if (!found || found->path.size() < 2 || !found->path.back().page->leaf()) return false;
        const ntx::Level& parent = found->path[found->path.size() - 2];
        const ntx::PageImage& p = *parent.page;
        const ntx::Header& header = store.header();
        const std::size_t children = p.size() + 1;
        for (std::size_t c = 0; c < children; ++c)
            if (p.child(c) == 0 || p.child(c) % ntx::kPageSize != 0) return false;
        std::vector<unsigned char> pages;
        if (fromFile) {
            pages.resize(children * ntx::kPageSize);
            for (std::size_t c = 0; c < children;) {
                // Children that lie one after the other in the file are read in one go.
                std::size_t n = 1;
                while (c + n < children && p.child(c + n) == p.child(c) + n * ntx::kPageSize) ++n;
                std::size_t got = 0;
                const std::size_t size = n * ntx::kPageSize;
                if (!file.read(p.child(c), pages.data() + c * ntx::kPageSize, size, got) || got != size) return false;
                c += n;
            }
        }
        leaf.keys.clear();
        leaf.recnos.clear();
        leaf.keySize = expression.keySize();
        std::string reason;
        std::size_t landed = 0;
        for (std::size_t c = 0; c < children; ++c) {
            if (c == parent.index) landed = leaf.recnos.size() + found->path.back().index;
            if (fromFile) {
                if (!ntx::appendLeafEntries(pages.data() + c * ntx::kPageSize, header, leaf.keys, leaf.recnos, reason))
                    return false;
            } else {
                auto page = store.page(p.child(c));
                if (!page || !(*page)->leaf() || (*page)->size() == 0) return false;
                appendItems(**page, leaf);
            }
            if (c < p.size()) {
                leaf.recnos.push_back(p.recno(c));
                leaf.keys += p.key(c);
            }
        }
        if (landed >= leaf.recnos.size() || leaf.recnos[landed] != found->entry.recno ||
            leaf.key(landed) != found->entry.key)
            return false;  // the file does not hold what the path says
        // Keys out of order are left for the page-by-page steps to report.
        if (!leaf.inOrder()) return false;
        leaf.ordered = true;
        leaf.owner = serial;
        leaf.generation = store.generation();
        leaf.at = landed;
        return true;
    }

    // The neighbour of `from` found along the path of the last step, when that
    // step stood on `from` or on another entry of its leaf (a scan steps through
    // a leaf in its copy `leaf`, away from the path): nothing when this cannot
    // be told without a search.
    std::optional<Result<std::optional<Found>>> hintedStep(const NtxEntry& from, bool forward, const NtxLeaf* leaf)
    {
        if (!hint.at || hint.generation != store.generation() || hint.at->path.empty()) return std::nullopt;
        // A copy: the hint stays for a second try when a page is not at hand.
        Found moved{{}, hint.at->path};
        if (hint.at->entry.recno != from.recno || hint.at->entry.key != from.key) {
            ntx::Level& at = moved.path.back();
            if (!leaf || leaf->owner != serial || leaf->generation != hint.generation ||
                !leaf->standsOn(from.recno, from.key) || !at.page->leaf() || leaf->at >= at.page->size())
                return std::nullopt;
            // Entries are unique in the tree: the path's leaf holding `from` is the leaf of `from`.
            if (at.page->recno(leaf->at) != from.recno || at.page->key(leaf->at) != from.key) return std::nullopt;
            at.index = leaf->at;
        }
        auto stepped = ntx::stepAlong(store, moved.path, forward);
        if (!stepped) {
            if (store.missed()) return Result<std::optional<Found>>(stepped.status());
            return std::nullopt;
        }
        if (!*stepped) return Result<std::optional<Found>>(std::optional<Found>());
        const ntx::Level& at = moved.path.back();
        moved.entry = NtxEntry{std::string(at.page->key(at.index)), at.page->recno(at.index)};
        return Result<std::optional<Found>>(std::optional<Found>(std::move(moved)));
    }

    // Once another writer moved `from` to another key, record order tells
    // where it stood in its run of equal keys only while the run is in that
    // order, which other programs do not keep; the leaf copy still tells.
    // The next entry of the run in the copy that the tree holds; nothing to
    // tell where the copy does not stand on `from`, its run is in record
    // order, or the tree still holds `from`.
    std::optional<Result<std::optional<Found>>> stepInCopy(const NtxEntry& from, bool forward, const NtxLeaf* leaf)
    {
        if (!leaf || leaf->owner != serial || !leaf->standsOn(from.recno, from.key)) return std::nullopt;
        std::size_t first = leaf->at;
        std::size_t last = leaf->at;
        while (first > 0 && leaf->key(first - 1) == from.key) --first;
        while (last + 1 < leaf->size() && leaf->key(last + 1) == from.key) ++last;
        bool ordered = true;
        for (std::size_t i = first + 1; i <= last; ++i) ordered = ordered && leaf->recnos[i - 1] < leaf->recnos[i];
        if (ordered) return std::nullopt;
        auto held = ntx::find(store, from.key, from.recno);
        if (!held || *held) return held ? std::nullopt : std::optional(Result<std::optional<Found>>(held.status()));
        for (std::size_t i = leaf->at; forward ? i < last : i > first;) {
            i = forward ? i + 1 : i - 1;
            auto at = ntx::find(store, from.key, leaf->recnos[i]);
            if (!at || *at) return at;
        }
        return std::nullopt;
    }

    // The entry beside `from`: along the last step's path when it can, else
    // by locating `from` in its run. A step must leave `from` without going
    // back in key order; one that does not means the keys are out of order.
    Result<std::optional<Found>> stepFrom(const NtxEntry& from, bool forward, const NtxLeaf* leaf)
    {
        auto step = hintedStep(from, forward, leaf);
        if (!step) step = stepInCopy(from, forward, leaf);
        Result<std::optional<Found>> found = step ? std::move(*step) : ntx::neighbour(store, from, forward);
        if (found && *found) {
            const NtxEntry& to = (*found)->entry;
            const int c = to.key.compare(from.key);
            if ((forward ? c < 0 : c > 0) || (c == 0 && to.recno == from.recno))
                return store.corrupt("keys out of order near record " + std::to_string(from.recno));
        }
        return found;
    }

    // The entries of the tree by a walk of every page, and when it was made.
    std::optional<std::pair<std::uint64_t, std::uint32_t>> counted;
    Result<std::uint32_t> countAll()
    {
        return ntx::visitEntries(store, [](std::uint32_t, std::string_view) {});
    }

    // The file as the store last read it, none where its times cannot tell
    // one change from the next (see ntx::indexState); under the lock.
    Result<std::optional<ntx::IndexState>> state()
    {
        FileStamp stamp;
        if (Status s = file.stamp(stamp); !s) return s;
        return ntx::indexState(file.identity().second, stamp, store.headerBytes());
    }
    // The entries a walk here or in another process counted in the file as it is now.
    std::optional<std::uint32_t> noted()
    {
        auto now = state();
        if (!now || !*now) return std::nullopt;
        return ntx::notedEntries(file.files(), file.path(), **now);
    }
    // Keeps what a walk counted for the next opens, here and elsewhere.
    void note(std::uint32_t entries)
    {
        if (file.readOnly()) return;
        if (auto now = state(); now && *now) ntx::noteEntries(file.files(), file.path(), **now, entries);
    }
    // The count of the last walk without the lock, with the file as it was then.
    std::optional<std::pair<ntx::IndexState, std::uint32_t>> walked;
    // The entries this process's last walk counted, where the file is as it
    // was then; under the lock.
    std::optional<std::uint32_t> walkedHere()
    {
        if (!walked) return std::nullopt;
        auto now = state();
        if (now && *now == walked->first) return walked->second;
        // Changed since: the walk never holds again, and no look need ask.
        if (now) walked.reset();
        return std::nullopt;
    }
    // The entries a walk counted in the file as it is now, here or elsewhere; under the lock.
    std::optional<std::uint32_t> walkedNow()
    {
        if (auto here = walkedHere()) return here;
        return noted();
    }
    // The entries as the change in progress leaves them, where the header
    // keeps no count; under the exclusive lock. The header's count is
    // trusted from then on, so it comes from a walk of this process's own,
    // never from a note: a note some process left beside the index, wrong
    // for any reason, would else outlast itself in the header.
    Result<std::uint32_t> entriesNow()
    {
        if (auto before = walkedHere()) return static_cast<std::uint32_t>(*before + store.entriesMoved());
        return countAll();
    }

    // See NtxIndex::countAhead; under `mutex`, without the file's lock. With
    // `fromNote`, a note's count will do; else only a walk of this process's.
    Status countAhead(bool keep, bool fromNote)
    {
        const auto look = [&]() -> Result<std::optional<ntx::IndexState>> {
            std::optional<ntx::FileLock> lock;
            if (Status s = lockAndRefresh(lock, false); !s) return s;
            if (store.header().entriesKnown) return std::optional<ntx::IndexState>();
            auto now = state();
            if (!now) return now.status();
            // A walk of this process's, made for a change that kept it here
            // alone, is kept for the others now.
            if (walked && *now == walked->first) {
                counted = {store.generation(), walked->second};
                if (keep && !noted()) note(walked->second);
                return std::optional<ntx::IndexState>();
            }
            if (auto found = fromNote ? noted() : std::nullopt) {
                counted = {store.generation(), *found};
                return std::optional<ntx::IndexState>();
            }
            // Where the times cannot tell whether the file changed under the
            // walk, none is made here: the walk is left to one under the lock.
            return *now;
        };
        auto before = look();
        if (!before || !*before) return before ? Status::ok() : before.status();
        // Pages read without the lock may be any writer's, half written even: a
        // walk that fails, or a file that changed meanwhile, proves nothing.
        std::uint32_t entries = 0;
        {
            ntx::PageStore ahead(file);
            if (!ahead.refresh() || ntx::headerCheck(ahead.headerBytes()) != (*before)->headerCheck)
                return Status::ok();
            auto walk = ntx::visitEntries(ahead, [](std::uint32_t, std::string_view) {});
            if (!walk) return Status::ok();
            entries = *walk;
        }
        std::optional<ntx::FileLock> lock;
        if (Status s = lockAndRefresh(lock, false); !s) return s;
        auto after = state();
        if (!after) return after.status();
        // Every writer changes the header (ours their change count, the family
        // its counter) and the file's times under the exclusive lock.
        if (*after != **before) return Status::ok();
        counted = {store.generation(), entries};
        walked = {**after, entries};
        if (keep) note(entries);
        return Status::ok();
    }

    // The exclusive lock a Held index keeps on the file; under `mutex`.
    std::optional<ntx::FileLock> editLock;
    // The store's generation after this process's last written change, and
    // after the last one whose record then reached the table. Every header
    // another writer leaves raises the generation at the next refresh.
    std::optional<std::uint64_t> committedAt;
    std::optional<std::uint64_t> finishedAt;

    // Writes a change made under the exclusive lock as one change of the
    // index, or forgets it when `made` failed.
    Status commit(Status made)
    {
        // An index whose header keeps no count of its entries gets one with a
        // change of its pages, so that later opens need not walk it.
        if (made && !store.header().entriesKnown && store.changesPages()) {
            auto entries = entriesNow();
            if (entries)
                store.setEntries(*entries);
            else
                made = entries.status();
        }
        const std::uint64_t before = store.generation();
        if (made) made = store.commit();
        if (!made) store.invalidate();
        // Only a change that wrote the header wrote its mark.
        committedAt = made && store.generation() != before ? std::optional(store.generation()) : std::nullopt;
        return made;
    }

    // Takes the file's lock and refreshes the store, first undoing a change
    // that a process killed half way through it left in the file.
    Status lockAndRefresh(std::optional<ntx::FileLock>& lock, bool exclusive)
    {
        for (int attempt = 0;; ++attempt) {
            lock.emplace(file, exclusive);
            if (!lock->status()) return lock->status();
            Status s = store.refresh();
            if (s || !store.interrupted() || attempt > 0) return s;
            lock.reset();
            if (Status undone = ntx::undoInterruptedChange(file.files(), file.path()); !undone) return undone;
        }
    }
};

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxIndex::~NtxIndex()
{
    // The journal goes with the last user that can take the write lock at once;
    // a user still changing the index holds it and makes the file again. It
    // stays while the header is marked: a change that failed half way is
    // undone from it by the next user.
    if (!impl_->store.keepsJournal()) return;
    ntx::FileLock lock(impl_->file, true, false);
    if (lock.status() && impl_->store.refresh())
        ntx::removeJournal(impl_->file.files(), ntx::journalPath(impl_->file.path()));
}

Result<std::shared_ptr<NtxIndex>> NtxIndex::open(const std::string& path, const std::vector<FieldInfo>& fields,
                                                 bool readOnly, FileAccess& files)
{
    const auto found = files::find(path);
    if (!found) return Status::error(StatusCode::NotFound, files::fileNameOf(path), "no such index file");
    auto impl = std::make_unique<Impl>();
    if (Status s = impl->file.open(*found, readOnly, files); !s) return s;
    if (Status s = impl->file.mark(false); !s) return s;
    {
        std::optional<ntx::FileLock> lock;
        if (Status s = impl->lockAndRefresh(lock, false); !s) return s;
        // Under the lock no change is under way: a journal now is one whose
        // change was complete when its writer died.
        ntx::removeJournal(impl->file.files(), ntx::journalPath(impl->file.path()));
        if (Status s = impl->store.checkFreeList(); !s) return s;
    }
    const ntx::Header& header = impl->store.header();
    auto expression = KeyExpression::parse(header.expression, fields);
    if (!expression) return Status::error(StatusCode::Corrupt, impl->file.name(), expression.status().reason());
    if (expression->keySize() != header.keySize)
        return Status::error(StatusCode::Corrupt, impl->file.name(),
                             "key size " + std::to_string(header.keySize) + " disagrees with the key expression \"" +
                                 header.expression + "\" (" + std::to_string(expression->keySize()) + ")");
    impl->expression = std::move(*expression);
    return std::shared_ptr<NtxIndex>(new NtxIndex(std::move(impl)));
}

Status NtxIndex::build(const std::string& path, std::string_view keyExpression, const std::vector<FieldInfo>& fields,
                       std::vector<NtxEntry> entries, FileAccess& files)
{
    auto expression = KeyExpression::parse(keyExpression, fields);
    if (!expression)
        return Status::error(StatusCode::InvalidArgument, files::fileNameOf(path), expression.status().reason());
    return ntx::writeIndexFile(path, *expression, entries, files);
}

const std::string& NtxIndex::path() const { return impl_->file.path(); }
std::pair<std::uint64_t, std::uint64_t> NtxIndex::identity() const { return impl_->file.identity(); }
ShareMarks& NtxIndex::marks() { return impl_->file.marks(); }
const KeyExpression& NtxIndex::expression() const { return impl_->expression; }
std::size_t NtxIndex::keySize() const { return impl_->expression.keySize(); }

Status NtxIndex::insert(const NtxEntry& entry)
{
    if (Status s = impl_->keySizeCheck(entry); !s) return s;
    return edit([&](Edit&) { return ntx::insertUnlessPresent(impl_->store, entry); });
}

Status NtxIndex::remove(const NtxEntry& entry)
{
    if (Status s = impl_->keySizeCheck(entry); !s) return s;
    return edit([&](Edit&) { return ntx::removeItem(impl_->store, entry); });
}

Status NtxIndex::replace(const NtxEntry& from, const NtxEntry& to)
{
    if (Status s = impl_->keySizeCheck(from); !s) return s;
    if (Status s = impl_->keySizeCheck(to); !s) return s;
    return edit([&](Edit&) {
        if (Status s = ntx::removeItem(impl_->store, from); !s) return s;
        return ntx::insertItem(impl_->store, to);
    });
}

NtxIndex::Held NtxIndex::beginEdit(bool movesEntries) { return Held(*this, movesEntries); }

NtxIndex::Held::Held(NtxIndex& index, bool movesEntries) : index_(&index), guard_(index.impl_->mutex)
{
    Impl& impl = *index.impl_;
    if (impl.file.readOnly())
        status_ = Status::error(StatusCode::ReadOnly, impl.file.name(), "opened read-only");
    else
        status_ = impl.lockAndRefresh(impl.editLock, true);
    // A count that only a walk can give (the header's count void after
    // another program's change) is taken without the lock, before the change
    // begins, so that no other user waits for the walk. Kept here alone: an
    // instance that may not write the folder changes an index too, setting
    // it right at its attach. Only a walk of this process's goes into the
    // header (see entriesNow): a change that finds another's count alone and
    // moves an entry after all walks under the lock.
    if (status_ && !impl.store.header().entriesKnown && !impl.walkedHere() && (movesEntries || !impl.walkedNow())) {
        impl.editLock.reset();
        status_ = impl.countAhead(false, false);
        if (status_) status_ = impl.lockAndRefresh(impl.editLock, true);
    }
    if (!status_) {
        impl.editLock.reset();
        guard_.unlock();
        return;
    }
    impl.hint = {};
    // A walk of the pages as they still are outweighs the count the header
    // keeps, which another tool may have left over pages it emptied: the
    // change counts from the walk's, and writes it.
    const ntx::Header& header = impl.store.header();
    if (!header.entriesKnown) return;
    // After a pause the cache goes where the file's times could not tell the
    // state it showed, and the walk's count with it; the walk still holds
    // where the file is as it was walked.
    std::optional<std::uint32_t> walk;
    if (impl.counted && impl.counted->first == impl.store.generation())
        walk = impl.counted->second;
    else
        walk = impl.walkedHere();
    if (walk && *walk != header.entries) impl.store.setEntries(*walk);
}

NtxIndex::Held::~Held()
{
    // The file's lock goes while the mutex still guards it.
    if (guard_.owns_lock()) index_->impl_->editLock.reset();
}

Status NtxIndex::Held::commitWith(Status (*change)(void*, Edit&), void* context)
{
    if (!guard_.owns_lock()) return status_;
    Edit edit(*index_);
    return index_->impl_->commit(change(context, edit));
}

std::uint32_t NtxIndex::Edit::markedRecord() const { return index_.impl_->store.header().unitRecno; }

const std::string* NtxIndex::Edit::markedKey() const
{
    const ntx::Header& h = index_.impl_->store.header();
    return h.unitHasKey ? &h.unitKey : nullptr;
}

bool NtxIndex::Edit::changedElsewhere() const { return index_.impl_->store.header().changedElsewhere; }

bool NtxIndex::Edit::markFinishedHere() const
{
    const Impl& impl = *index_.impl_;
    return impl.finishedAt && *impl.finishedAt == impl.store.generation() && !impl.store.header().changedElsewhere;
}

void NtxIndex::Held::finished()
{
    Impl& impl = *index_->impl_;
    if (guard_.owns_lock() && impl.committedAt && *impl.committedAt == impl.store.generation())
        impl.finishedAt = impl.committedAt;
}

Result<bool> NtxIndex::Edit::holds(const NtxEntry& entry)
{
    auto found = ntx::find(index_.impl_->store, entry.key, entry.recno);
    if (!found) return found.status();
    return found->has_value();
}

Status NtxIndex::Edit::remove(const NtxEntry& entry)
{
    if (Status s = index_.impl_->keySizeCheck(entry); !s) return s;
    return ntx::removeItem(index_.impl_->store, entry);
}

Status NtxIndex::Edit::insert(const NtxEntry& entry, bool fresh)
{
    if (Status s = index_.impl_->keySizeCheck(entry); !s) return s;
    return fresh ? ntx::insertItem(index_.impl_->store, entry) : ntx::insertUnlessPresent(index_.impl_->store, entry);
}

void NtxIndex::Edit::mark(std::uint32_t recno, const std::optional<std::string>& key)
{
    index_.impl_->store.setUnit(recno, key);
}

void NtxIndex::Edit::tookOut(std::uint32_t recno) { index_.impl_->store.tookOut(recno); }

bool NtxIndex::Edit::changesPages() const { return index_.impl_->store.changesPages(); }

Status NtxIndex::Edit::corrupt(const std::string& reason) const { return index_.impl_->store.corrupt(reason); }

Result<std::uint32_t> NtxIndex::Edit::entries()
{
    ntx::PageStore& store = index_.impl_->store;
    if (!store.header().entriesKnown) {
        auto counted = index_.impl_->entriesNow();
        if (!counted) return counted.status();
        store.setEntries(*counted);
    }
    return store.header().entries;
}

Status NtxIndex::Edit::visitRecords(const std::function<void(std::uint32_t recno)>& visit)
{
    ntx::PageStore& store = index_.impl_->store;
    auto entries = ntx::visitEntries(store, [&](std::uint32_t recno, std::string_view) { visit(recno); });
    if (!entries) return entries.status();
    // The walk decides, whatever count the header kept.
    store.setEntries(*entries);
    return Status::ok();
}

Result<std::vector<std::string>> NtxIndex::Edit::keysOf(std::uint32_t recno)
{
    std::vector<std::string> keys;
    auto walk = ntx::visitEntries(index_.impl_->store, [&](std::uint32_t r, std::string_view key) {
        if (r == recno) keys.emplace_back(key);
    });
    if (!walk) return walk.status();
    return keys;
}

Status NtxIndex::census(bool keep, const std::function<Status(Census&)>& look)
{
    std::lock_guard guard(impl_->mutex);
    std::optional<ntx::FileLock> lock;
    if (Status s = impl_->lockAndRefresh(lock, false); !s) return s;
    Census census(*this, keep);
    return look(census);
}

Status NtxIndex::countAhead(bool keep)
{
    std::lock_guard guard(impl_->mutex);
    return impl_->countAhead(keep, true);
}

Result<std::uint32_t> NtxIndex::Census::entryCount()
{
    Impl& impl = *index_.impl_;
    const ntx::Header& header = impl.store.header();
    if (header.entriesKnown) return header.entries;
    if (!impl.counted || impl.counted->first != impl.store.generation()) {
        std::optional<std::uint32_t> entries = impl.walkedNow();
        if (!entries) {
            auto counted = impl.countAll();
            if (!counted) return counted.status();
            entries = *counted;
            if (auto now = impl.state(); now && *now) impl.walked = {**now, *entries};
            if (keep_) impl.note(*entries);
        }
        impl.counted = {impl.store.generation(), *entries};
    }
    return impl.counted->second;
}

Status NtxIndex::Census::visitRecords(const std::function<void(std::uint32_t recno)>& visit)
{
    Impl& impl = *index_.impl_;
    auto entries = ntx::visitEntries(impl.store, [&](std::uint32_t recno, std::string_view) { visit(recno); });
    if (!entries) return entries.status();
    // Also where the header keeps a count: the walk decides (see Held).
    impl.counted = {impl.store.generation(), *entries};
    if (auto now = impl.state(); now && *now) impl.walked = {**now, *entries};
    if (!impl.store.header().entriesKnown && keep_) impl.note(*entries);
    return Status::ok();
}

Result<std::optional<NtxEntry>> NtxIndex::first(NtxLeaf* leaf)
{
    return impl_->read([&] { return ntx::firstNotBefore(impl_->store, [](const ItemView&) { return false; }); }, leaf);
}

Result<std::optional<NtxEntry>> NtxIndex::last(NtxLeaf* leaf)
{
    return impl_->read([&] { return ntx::lastBefore(impl_->store, [](const ItemView&) { return true; }); }, leaf);
}

Result<std::optional<NtxEntry>> NtxIndex::next(const NtxEntry& after, NtxLeaf* leaf)
{
    return impl_->read([&] { return impl_->stepFrom(after, true, leaf); }, leaf, 1);
}

Result<std::optional<NtxEntry>> NtxIndex::prev(const NtxEntry& before, NtxLeaf* leaf)
{
    return impl_->read([&] { return impl_->stepFrom(before, false, leaf); }, leaf, -1);
}

Result<std::optional<NtxEntry>> NtxIndex::lowerBound(std::string_view prefix, NtxLeaf* leaf)
{
    const std::string_view p = prefix.substr(0, std::min(prefix.size(), keySize()));
    return impl_->read(
        [&] {
            return ntx::firstNotBefore(
                impl_->store, [&](const ItemView& item) { return item.key.substr(0, p.size()).compare(p) < 0; });
        },
        leaf);
}

Result<bool> NtxIndex::holdsLocked(const NtxEntry& entry, const std::function<Status()>& look)
{
    std::lock_guard guard(impl_->mutex);
    std::optional<ntx::FileLock> lock;
    if (Status s = impl_->lockAndRefresh(lock, false); !s) return s;
    auto found = ntx::find(impl_->store, entry.key, entry.recno);
    if (!found) return found.status();
    if (!*found) return false;
    if (Status s = look(); !s) return s;
    return true;
}

Result<std::optional<NtxEntry>> NtxIndex::atFraction(double fraction, NtxLeaf* leaf)
{
    return impl_->read([&] { return ntx::atFraction(impl_->store, fraction); }, leaf);
}

Result<double> NtxIndex::fractionOf(const NtxEntry& entry)
{
    double fraction = 1;
    auto found = impl_->read(
        [&]() -> Result<std::optional<ntx::Found>> {
            // Found wherever it lies in its run: record order places it only in a run kept in that order.
            auto at = ntx::find(impl_->store, entry.key, entry.recno);
            if (at && !*at)
                at = ntx::firstNotBefore(
                    impl_->store, [&](const ItemView& item) { return ntx::compare(item, entry.key, entry.recno) < 0; });
            if (at) fraction = *at ? ntx::fractionOf((*at)->path) : 1;
            return at;
        },
        nullptr);
    if (!found) return found.status();
    return fraction;
}

bool NtxIndex::locked() const { return impl_->file.locked(); }

bool NtxIndex::isCurrent(const NtxLeaf& leaf)
{
    std::lock_guard guard(impl_->mutex);
    return leaf.owner == impl_->serial && leaf.generation == impl_->store.generation() && impl_->unchanged();
}

}  // namespace vldx::xbase
