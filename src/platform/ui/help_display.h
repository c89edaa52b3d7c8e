#pragma once
// The help display bound to a help file of the program directory. Asked to show
// a topic, it opens the file with the desktop's viewer when the file exists,
// and otherwise says in an information box that the help file is not
// installed. The desktop viewer opens a file, not a topic, so the topic only
// decides nothing here; it is kept for the caller's sake.

#include <QString>
#include <string>

class QWidget;

namespace vldx::ui {

class HelpDisplay {
public:
    // `programDirectory` as the file system's bytes, which a QString need not keep.
    HelpDisplay(std::string programDirectory, QString fileName);

    const QString& fileName() const { return fileName_; }
    void setProgramDirectory(const std::string& directory) { programDirectory_ = directory; }
    // The program that opens the file; the desktop's "xdg-open" unless set.
    void setViewer(const QString& program) { viewer_ = program; }

    // False when the file is missing or no viewer could be started.
    bool showTopic(QWidget* owner, const QString& topic);

private:
    std::string programDirectory_;
    QString fileName_;
    QString viewer_;
};

}  // namespace vldx::ui
