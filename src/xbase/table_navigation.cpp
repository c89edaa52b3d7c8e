#include "xbase/table.h"

#include "xbase/file_locks.h"
#include "xbase/table_impl.h"
#include <algorithm>

namespace vldx::xbase {
namespace {

std::optional<Place> fromEntry(std::optional<NtxEntry> entry)
{
    if (!entry) return std::nullopt;
    return Place{entry->recno, std::move(entry->key)};
}

Result<std::optional<Place>> fromEntry(Result<std::optional<NtxEntry>> entry)
{
    if (!entry) return entry.status();
    return fromEntry(std::move(*entry));
}

// Records a scan asks for before it reaches them, a batch at a time: the
// lookups of a batch's pages then overlap, where one asked for at each step
// would hold up that step until its page was found.
constexpr std::size_t kPrefetchBatch = 16;

}  // namespace

void Table::Impl::prefetchAhead(bool forward, std::size_t from, std::size_t to) const
{
    const std::size_t n = leaf.size();
    for (std::size_t d = from; d < to; ++d) {
        if (forward ? leaf.at + d >= n : leaf.at < d) break;
        file().prefetch(leaf.recnos[forward ? leaf.at + d : leaf.at - d]);
    }
}

std::optional<std::size_t> Table::Impl::leafNeighbour(NtxIndex& index, const Place& from, bool forward)
{
    if (!leaf.standsOn(from.recno, from.key)) return std::nullopt;
    if (forward ? leaf.at + 1 >= leaf.size() : leaf.at == 0) return std::nullopt;
    if (!index.isCurrent(leaf)) return std::nullopt;
    if (!leaf.ordered) {
        // Out of order, the copy would carry a scan past the damage: the
        // steps page by page report it instead.
        if (!leaf.inOrder()) {
            leaf.recnos.clear();
            return std::nullopt;
        }
        leaf.ordered = true;
    }
    return forward ? leaf.at + 1 : leaf.at - 1;
}

void Table::Impl::leafMoved(std::size_t to, bool forward)
{
    leaf.at = to;
    // As a batch begins, the one after it is asked for; the landing asked for the first two.
    if (to % kPrefetchBatch == 0) prefetchAhead(forward, kPrefetchBatch, 2 * kPrefetchBatch);
}

std::optional<Place> Table::Impl::leafStep(NtxIndex& index, const Place& from, bool forward)
{
    const auto to = leafNeighbour(index, from, forward);
    if (!to) return std::nullopt;
    leafMoved(*to, forward);
    return Place{leaf.recnos[leaf.at], std::string(leaf.key(leaf.at))};
}

std::optional<Status> Table::Impl::scanStep(bool forward)
{
    NtxIndex* index = currentIndex();
    if (!index || eof) return std::nullopt;
    const auto to = leafNeighbour(*index, place, forward);
    if (!to) return std::nullopt;
    const std::uint32_t recno = leaf.recnos[*to];
    if (recno < 1 || recno > file().recordCount()) return std::nullopt;
    if (Status s = load(recno); !s) return s;
    leafMoved(*to, forward);
    place.recno = recno;
    place.key.assign(leaf.key(leaf.at));
    bof = false;
    if (!holdsKey(*index, place)) {
        auto stands = confirmEntry(*index, place);
        if (!stands) return stands.status();
        if (!*stands) return std::nullopt;  // passed over as a hidden record is
    }
    if (!visible()) return std::nullopt;  // the general step goes on from this record
    return Status::ok();
}

Result<std::optional<Place>> Table::Impl::landed(Result<std::optional<NtxEntry>> entry, bool forward)
{
    if (entry && *entry) prefetchAhead(forward, 1, 2 * kPrefetchBatch);
    return fromEntry(std::move(entry));
}

Result<std::optional<Place>> Table::Impl::edge(bool forward)
{
    if (auto index = currentIndex()) return landed(forward ? index->first(&leaf) : index->last(&leaf), forward);
    const std::uint32_t count = file().recordCount();
    if (count == 0) return std::optional<Place>();
    return std::optional<Place>(Place{forward ? 1u : count, {}});
}

Result<std::optional<Place>> Table::Impl::step(const Place& from, bool forward)
{
    if (auto index = currentIndex()) {
        if (auto near = leafStep(*index, from, forward)) return near;
        const NtxEntry at{from.key, from.recno};
        return landed(forward ? index->next(at, &leaf) : index->prev(at, &leaf), forward);
    }
    if (!forward) return from.recno > 1 ? std::optional<Place>(Place{from.recno - 1, {}}) : std::nullopt;
    if (from.recno >= file().recordCount()) {
        // Only at the known end is it worth asking whether another program appended.
        if (Status s = file().refresh(); !s) return s;
        if (from.recno >= file().recordCount()) return std::optional<Place>();
    }
    return std::optional<Place>(Place{from.recno + 1, {}});
}

Result<std::optional<Place>> Table::Impl::firstVisible(std::optional<Place> start, bool forward,
                                                       const LookUp& landAgain)
{
    NtxIndex* index = currentIndex();
    bool mayLandAgain = static_cast<bool>(landAgain);
    while (start) {
        if (start->recno > file().recordCount()) {
            // An index entry for a record another program appended after our last look.
            if (Status s = file().refresh(); !s) return s;
        }
        bool stands = start->recno >= 1 && start->recno <= file().recordCount();
        if (stands)
            if (Status s = load(start->recno); !s) return s;
        // A move never stands on a record under a key the record does not hold.
        if (index && !(stands && holdsKey(*index, *start))) {
            auto agreed = confirmEntry(*index, *start);
            if (!agreed) return agreed.status();
            stands = *agreed;
            if (!stands && mayLandAgain) {
                mayLandAgain = false;
                auto again = landAgain();
                if (!again) return again.status();
                start = std::move(*again);
                continue;
            }
        }
        if (stands) {
            // A filter may ask for the record's number, its mark or the end:
            // those of the record it judges. Every caller stands on a place
            // afterwards, at the end of file where none is found.
            place.recno = start->recno;
            eof = false;
            if (visible()) return start;
        }
        auto next = step(*start, forward);
        if (!next) return next.status();
        start = std::move(*next);
    }
    return std::optional<Place>();
}

Status Table::Impl::top(bool forward)
{
    // A change that cannot be written stays in the buffer, where it is.
    if (Status s = flush(); !s) return s;
    // Either end failing to read leaves nothing to walk in either direction.
    if (Status s = file().refresh(); !s) return failMove(s, true);
    auto start = edge(forward);
    if (!start) return failMove(start.status(), true);
    auto at = firstVisible(std::move(*start), forward, [this, forward] { return edge(forward); });
    if (!at) return failMove(at.status(), true);
    if (*at) {
        standOn(std::move(**at));
    } else {
        standAtEnd();
        bof = true;
    }
    return Status::ok();
}

Status Table::goTop()
{
    const ActionWaits waits;
    if (impl_->closed()) return impl_->note(impl_->closedStatus());
    if (Status s = impl_->checkOrder(); !s) return impl_->failMove(s, true);
    return impl_->note(impl_->top(true));
}

Status Table::goBottom()
{
    const ActionWaits waits;
    if (impl_->closed()) return impl_->note(impl_->closedStatus());
    if (Status s = impl_->checkOrder(); !s) return impl_->failMove(s, true);
    return impl_->note(impl_->top(false));
}

Status Table::skip(long count)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.flush(); !s) return m.note(s);
    if (count == 0) {
        // Reads the current record again, as other instances may have changed it.
        if (m.eof) return m.note(Status::ok());
        if (Status s = m.load(m.place.recno); !s) return m.failMove(s, false);
        return m.note(Status::ok());
    }
    const bool forward = count > 0;
    if (Status s = m.checkOrder(); !s) return m.failMove(s, !forward);
    // The count's size without negating it, which overflows for LONG_MIN.
    const unsigned long steps = forward ? static_cast<unsigned long>(count) : 0UL - static_cast<unsigned long>(count);
    for (unsigned long n = steps; n > 0; --n) {
        if (m.eof && forward) break;
        if (auto quick = m.scanStep(forward)) {
            if (!*quick) return m.failMove(*quick, !forward);
            continue;
        }
        Result<std::optional<Place>> start = m.eof ? m.edge(false) : m.step(m.place, forward);
        if (!start) return m.failMove(start.status(), !forward);
        const bool wasEof = m.eof;
        // A step back from the end lands on the last entry, as a move to the bottom does.
        auto at = wasEof ? m.firstVisible(std::move(*start), forward, [&m] { return m.edge(false); })
                         : m.firstVisible(std::move(*start), forward);
        if (!at) return m.failMove(at.status(), !forward);
        if (*at) {
            m.standOn(std::move(**at));
            continue;
        }
        if (forward) {
            m.standAtEnd();
            m.bof = false;
        } else if (wasEof) {
            m.standAtEnd();  // nothing visible at all
            m.bof = true;
        } else {
            // Before the first record: stand on the first one with the beginning flag set.
            if (Status s = m.top(true); !s) return m.failMove(s, true);
            m.bof = true;
        }
        break;
    }
    return m.note(Status::ok());
}

Status Table::goTo(std::uint32_t recno)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.flush(); !s) return m.note(s);
    if (recno > m.file().recordCount()) {
        if (Status s = m.file().refresh(); !s) return m.failMove(s, false);
    }
    if (recno < 1 || recno > m.file().recordCount()) {
        m.standAtEnd();
        m.bof = false;
        return m.note(Status::ok());
    }
    if (Status s = m.load(recno); !s) return m.failMove(s, false);
    m.standOn(Place{recno, m.currentKey()});
    return m.note(Status::ok());
}

Result<double> Table::position()
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.checkOrder(); !s) return m.note(s);
    if (m.eof) return 1.0;
    if (auto index = m.currentIndex()) {
        auto fraction = index->fractionOf(NtxEntry{m.place.key, m.place.recno});
        if (!fraction) return m.note(fraction.status());
        return *fraction;
    }
    const std::uint32_t count = m.file().recordCount();
    return count == 0 ? 1.0 : (m.place.recno - 0.5) / count;
}

Status Table::goToPosition(double fraction)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.flush(); !s) return m.note(s);
    if (Status s = m.checkOrder(); !s) return m.failMove(s, false);
    if (Status s = m.file().refresh(); !s) return m.failMove(s, false);
    fraction = std::clamp(fraction, 0.0, 1.0);
    Result<std::optional<Place>> start = std::optional<Place>();
    if (auto index = m.currentIndex()) {
        start = m.landed(index->atFraction(fraction, &m.leaf), true);
    } else if (const std::uint32_t count = m.file().recordCount(); count > 0) {
        const auto recno = static_cast<std::uint32_t>(fraction * count) + 1;
        start = std::optional<Place>(Place{std::min(recno, count), {}});
    }
    if (!start) return m.failMove(start.status(), false);
    const std::optional<Place> from = *start;
    auto at = m.firstVisible(from, true);
    // Nothing visible from there on: the last visible record before it.
    if (at && !*at && from) {
        auto back = m.step(*from, false);
        at = back ? m.firstVisible(std::move(*back), false) : back;
    }
    if (!at) return m.failMove(at.status(), false);
    if (*at) {
        m.standOn(std::move(**at));
    } else {
        m.standAtEnd();
        m.bof = false;
    }
    return m.note(Status::ok());
}

std::uint32_t Table::recNo() const { return impl_->closed() ? 0 : impl_->place.recno; }

std::uint32_t Table::recCount() const
{
    if (impl_->closed()) return 0;
    // A failed look gives the count last known and leaves the reason in status().
    if (Status s = impl_->file().refresh(); !s) impl_->status = std::move(s);
    return impl_->file().recordCount();
}

bool Table::eof() const { return impl_->eof; }
bool Table::bof() const { return impl_->bof; }
bool Table::isDeleted() const { return !impl_->eof && impl_->record[0] == kDeletedFlag; }

Status Table::setFilter(Filter filter)
{
    const ActionWaits waits;
    if (impl_->closed()) return impl_->note(impl_->closedStatus());
    if (Status s = impl_->flush(); !s) return impl_->note(s);
    impl_->filter = std::move(filter);
    return goTop();
}

Status Table::clearFilter()
{
    const ActionWaits waits;
    impl_->filter = nullptr;
    return impl_->note(Status::ok());
}

int Table::orderCount() const { return static_cast<int>(impl_->orders.size()); }
int Table::order() const { return impl_->order; }

std::string Table::typedKey(std::string_view typed) const
{
    const Impl& m = *impl_;
    const NtxIndex* index = m.closed() ? nullptr : m.currentIndex();
    return index ? index->expression().typedPrefix(typed) : std::string(typed);
}

Status Table::setOrder(int order)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (order < 0 || order > orderCount())
        return m.note(Status::error(StatusCode::InvalidArgument, m.path, "no order " + std::to_string(order)));
    if (Status s = m.flush(); !s) return m.note(s);
    if (const Status& refused = m.shared->indexRefusal(); order > 0 && refused.failed()) return m.note(refused);
    m.order = order;
    // The instance keeps its record; only its place in the new order is new.
    if (!m.eof) m.place.key = m.currentKey();
    return m.note(Status::ok());
}

Status Table::seek(std::string_view key)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    m.found = false;
    auto index = m.currentIndex();
    if (!index) return m.note(Status::error(StatusCode::NoIndex, m.path, "seek with no order selected"));
    if (Status s = m.flush(); !s) return m.note(s);
    if (Status s = m.checkOrder(); !s) return m.failMove(s, false);
    // No look at the file's size here: an entry for a record past the known
    // count makes firstVisible() look. A value longer than the key is compared
    // over the key's width.
    const std::string_view prefix = key.substr(0, index->keySize());
    const Impl::LookUp lookUp = [&] { return fromEntry(index->lowerBound(prefix, &m.leaf)); };
    auto entry = lookUp();
    if (!entry) return m.failMove(entry.status(), false);
    std::optional<Place> at = std::move(*entry);
    while (at && at->key.compare(0, prefix.size(), prefix) == 0) {
        auto visible = m.firstVisible(at, true, lookUp);
        if (!visible) return m.failMove(visible.status(), false);
        at = std::move(*visible);
        if (at && at->key.compare(0, prefix.size(), prefix) == 0) {
            m.standOn(std::move(*at));
            m.found = true;
            return m.note(Status::ok());
        }
    }
    m.standAtEnd();
    m.bof = false;
    return m.note(Status::ok());
}

}  // namespace vldx::xbase
