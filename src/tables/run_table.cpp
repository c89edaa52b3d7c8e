// The report run-table RRWRUNIN.DBF: 39 fields, one record per report slot.

#include "tables/table_builder.h"

namespace vldx::tables::detail {

// Describes the 39 fields of RRWRUNIN.DBF from the table below. The fourth builder argument leaves
// the label's description empty, and newerInit selects InitForm::Newer.
void addRunTable(Descriptions& out)
{
    TableBuilder b("RRWRUNTABLE", "RRWRUNIN.DBF", "RRWRUNTABLE", true);
    b.newerInit();
    struct F {
        const char* name;
        char type;
        int length;
    };
    static const F fields[] = {
        {"RI_REPORT", 'C', 80},   {"RI_LIBRARY", 'C', 80}, {"RI_MASTER", 'C', 80},  {"RI_OUTFILE", 'C', 80},
        {"RI_CHKTIME", 'C', 1},   {"RI_NOESC", 'L', 1},    {"RI_PRINTER", 'C', 1},  {"RI_BEGPAGE", 'N', 9},
        {"RI_ENDPAGE", 'N', 9},   {"RI_TEST", 'L', 1},     {"RI_SCOPE", 'C', 1},    {"RI_LOSCOPE", 'C', 250},
        {"RI_HISCOPE", 'C', 250}, {"RI_COPIES", 'N', 3},   {"RI_FILTER", 'C', 254}, {"RI_QUERY", 'C', 1},
        {"RI_DISPERR", 'L', 1},   {"RI_STATUS", 'L', 1},   {"RI_MEMO", 'C', 80},    {"RI_MINDEX", 'C', 93},
        {"RI_ALIAS1", 'C', 172},  {"RI_ALIAS2", 'C', 172}, {"RI_ALIAS3", 'C', 172}, {"RI_ALIAS4", 'C', 172},
        {"RI_ALIAS5", 'C', 172},  {"RI_ALIAS6", 'C', 172}, {"RI_ALIAS7", 'C', 172}, {"RI_ALIAS8", 'C', 172},
        {"RI_ALIAS9", 'C', 172},  {"RI_WPTR", 'C', 40},    {"RI_WPORT", 'C', 40},   {"RI_WTITLE", 'C', 30},
        {"RI_PARAM1", 'C', 60},   {"RI_PARAM2", 'C', 60},  {"RI_PARAM3", 'C', 60},  {"RI_PARAM4", 'C', 60},
        {"RI_PARAM5", 'C', 60},   {"RI_PARAM6", 'C', 60},  {"RI_CRIT", 'C', 170},
    };
    for (const F& f : fields) {
        // Caption: "RI_BEGPAGE" -> "Ri Begpage".
        std::string caption = "Ri ";
        // Keeps the letter after "RI_" as it is and lower-cases the letters after it, leaving
        // digits unchanged. For example, "RI_PARAM1" becomes "Ri Param1".
        caption += f.name[3];
        for (const char* p = f.name + 4; *p; ++p) caption += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p + 32) : *p;
        std::string cls = std::string("RRWRUNIN_") + f.name;
        // 'C' and 'N' use the listed length with no description or picture. Anything else becomes
        // a one-wide logical field through logicalSpec.
        FieldSpec s = f.type == 'C'   ? charSpec(cls, f.name, caption, "", f.length)
                      : f.type == 'N' ? numSpec(cls, f.name, caption, "", f.length)
                                      : logicalSpec(cls, f.name, caption);
        b.own(std::move(s));
    }
    out.push_back(b.done());
}

}  // namespace vldx::tables::detail
