#pragma once
// What a case window shows when "Generate Inputfile" is pressed: its control
// values, saved or not, and the case lists as they stand. The generator reads
// only this, never the case's stored record, so an unsaved case can be
// generated.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vldx::cases {

// The two case windows write the same deck except the first distance line.
enum class CaseWindow { Edit, New };

struct CaseState {
    CaseWindow window = CaseWindow::New;

    // Texts as the controls hold them; combo boxes give the key field of the
    // chosen item, or what the user typed, or "" with no choice.
    std::string title;             // CTITLE
    std::string form;              // FORMCOMBOBOX
    std::string parameterSet;      // PARAMETERCOMBOBOX
    std::string shipments;         // CTABSPY
    std::string normalSet;         // AGGREGATECOMBOBOX
    std::string accidentSet;       // ACCIDENTCOMBOBOX
    std::string countrySet;        // COUNTRYCOMBOBOX
    std::string economicSet;       // ECONOMYCOMBOBOX
    std::string pasquillSet;       // PASQUILLCOMBOBOX
    std::string pasquillCategory;  // CPASQKAT

    // The pressed radio button of each group; nothing when none is pressed.
    std::optional<int> analysisButton;  // IANA1..IANA3RADIOBUTTON: 1, 2, 3
    std::optional<int> pasquillButton;  // IPSQB0..IPSQB2RADIOBUTTON: 0, 1, 2
    bool aggregateData = false;         // AGGREGATERADIOBUTTON pressed
    // Of a loaded case, the stored text of IANA or IPSQB that holds no number
    // (another program's): no button of its group is pressed for it, Save and
    // Generate refuse it, and it stays stored until the user presses one,
    // rather than being read as 0 (IPSQB 0 is the default Pasquill data).
    // Empty once a button of the group is pressed.
    std::string analysisText;
    std::string pasquillText;

    bool exclusiveUse = false;  // EXCLUSIVCHECKBOX
    bool normalData = false;    // AGGREGATECHECKBOX
    bool accidentData = false;  // ACCIDENTCHECKBOX
    bool respData = false;      // RESPCHECKBOX
    bool aerosolData = false;   // AEROSOLCHECKBOX
    bool countryData = false;   // COUNTRYCHECKBOX
    bool economicData = false;  // ECONOMYCHECKBOX

    // NPASQPRCA .. NPASQPRCF, categories A to F.
    std::array<double, 6> pasquillPercent{};
    // Of a loaded case, the stored text of a percentage that holds no number
    // ("1,5", the stars of a number too wide): the window shows it as stored,
    // so that its check refuses it rather than a save writing the 1 or 0 it
    // would read as. Empty for a percentage that reads as a number.
    std::array<std::string, 6> pasquillPercentText{};

    // The case lists.
    std::vector<std::string> packages;   // CasePackageList
    std::vector<std::string> links;      // CaseLinkList
    std::vector<std::string> modes;      // CaseModeList
    std::vector<std::string> distances;  // CaseDistanceList, parallel to modes
    // CaseModeTextList, parallel to modes: what the aggregate list box shows.
    // The generator does not read it.
    std::vector<std::string> modeTexts;
};

}  // namespace vldx::cases
