// Release, aerosol and respirable fraction tables: a key of two fields and
// twenty fraction fields of one form.

#include "tables/shared_fields.h"
#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

const char* const kTen = "!!!!!!!!!!";

// `prefix` names the fields ("AERSOL" gives AERSOL1..20), `specPrefix` the
// classes, `caption` and `description` the texts that the number follows.
void fractions(TableBuilder& b, const std::string& prefix, const std::string& specPrefix, const std::string& caption,
               const std::string& description, bool aerosolHelp)
{
    for (int n = 1; n <= 20; ++n) {
        std::string num = std::to_string(n);
        std::string cls = specPrefix + prefix + num;
        // The aerosol table's first fraction carries the help context of the second.
        std::string help = aerosolHelp && n == 1 ? specPrefix + prefix + "2" : cls;
        b.own(charSpec(cls, prefix + num, caption + num, description + num + ".", 10, kTen, help));
    }
}

std::unique_ptr<TableDescription> rfrac()
{
    TableBuilder b("RFRAC", "Rfrac.dbf", "RFRAC");
    b.order(1);
    b.field(RFRAC_IPCGRP);
    b.field(VIRIVI_ZADU);
    fractions(b, "RFRAC", "RFRAC_", "RFRAC-Sev.Cat:",
              "The fraction of this physical-chemical group released in an accident for severity "
              "category ",
              false);
    b.index("Rfrac.ntx", "Rfrac", padKey("ipcgrp+str(nsev,2,0)"), "Rfrac", "ipcgrp+str(nsev,2,0)");
    return b.done();
}

std::unique_ptr<TableDescription> ridude()
{
    TableBuilder b("RIDUDE", "Aersol.dbf", "RIDUDE");
    b.order(1);
    b.field(AERSOL_IDISP);
    b.field(VIRIVI_ZADU);
    fractions(b, "AERSOL", "AERSOL_", "RIDUDE-Sev.Cat:",
              "Fraction of the material in the IDISP group released in areosol form in an accident "
              "with sev. cat. ",
              true);
    b.index("Aersol.ntx", "Aersol", padKey("str(idisp,2,0)+str(nsev,2,0)"), "Aersol", "str(idisp,2,0)+str(nsev,2,0)");
    return b.done();
}

std::unique_ptr<TableDescription> resp()
{
    TableBuilder b("RESP", "Resp.dbf", "RESP");
    b.order(1);
    b.field(AERSOL_IDISP);
    b.field(VIRIVI_ZADU);
    fractions(b, "RESP", "RESP_", "RESP-Sev.Cat:",
              "The fraction of aerosolized material for this dispersibility group that is "
              "respirable in an accident of severity category ",
              false);
    b.index("Resp.ntx", "Resp", padKey("str(idisp,2,0)+str(nsev,2,0)"), "Resp", "str(idisp,2,0)+str(nsev,2,0)");
    return b.done();
}

}  // namespace

void addFractionTables(Descriptions& out)
{
    out.push_back(rfrac());
    out.push_back(ridude());
    out.push_back(resp());
}

}  // namespace vldx::tables::detail
