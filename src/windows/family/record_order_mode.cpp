/*
 * Decides and reports the record-order mode of a family window: a window is in that mode only
 * while its server is open and its index status has failed. The caption, the order chosen and both
 * boxes test that same condition first, so outside the mode they keep the caption, leave the order
 * to `indexOrder`, show nothing, or allow the change.
 */
#include "windows/family/record_order_mode.h"

#include <QFile>

#include "platform/runtime/files.h"
#include "windows/family/family_support.h"

namespace vldx::windows {

bool inRecordOrder(const tables::TableServer& server) { return server.isOpen() && server.indexStatus().failed(); }

QString captionFor(const QString& caption, const tables::TableServer& server)
{
    if (!inRecordOrder(server)) return caption;
    const QString index = QFile::decodeName(files::fileNameOf(server.indexStatus().file()).c_str());
    return caption + QStringLiteral(" (read only, in record order until %1 is rebuilt)").arg(index);
}

Status selectWindowOrder(tables::TableServer& server, bool indexOrder)
{
    // Order 0 is record order; it is tested first so that an attached index is never chosen while
    // the index is refused.
    if (inRecordOrder(server)) return server.setOrder(0);
    if (indexOrder && !server.attachedIndexes().empty()) return server.setOrder(1);
    return Status::ok();
}

void tellRecordOrder(QWidget* owner, const DataWindowDescription& d, const tables::TableServer& server)
{
    if (!inRecordOrder(server)) return;
    reportTableFailure(owner, d,
                       QStringLiteral("The table %1 is shown in record order, for reading only, until its index is "
                                      "rebuilt:"),
                       server.indexStatus());
}

bool changesAllowed(QWidget* owner, const DataWindowDescription& d, const tables::TableServer& server)
{
    if (!inRecordOrder(server)) return true;
    reportTableFailure(owner, d, QStringLiteral("The table %1 cannot be changed until its index is rebuilt:"),
                       server.indexStatus());
    return false;
}

}  // namespace vldx::windows
