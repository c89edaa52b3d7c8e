// The five reference tables: fixed lists of codes that the system only reads.

#include "tables/table_builder.h"

namespace vldx::tables::detail {

namespace {

// Field specifications of these tables carry the caption and help context
// given and an empty description.
FieldSpec refChar(const char* cls, const char* sym, const char* caption, const char* help, int len)
{
    return charSpec(cls, sym, caption, "", len, "", help);
}

FieldSpec refNum(const char* cls, const char* sym, const char* caption, const char* help, int len)
{
    return numSpec(cls, sym, caption, "", len, "", help);
}

}  // namespace

void addReferenceTables(Descriptions& out)
{
    {
        TableBuilder b("FORM", "Form.dbf", "Form");
        b.own(refChar("FORM_FORM", "FORM", "Form", "Form_FORM", 10));
        b.own(refChar("FORM_DESCRIP", "DESCRIP", "Descrip", "Form_DESCRIP", 27));
        out.push_back(b.done());
    }
    {
        TableBuilder b("IDISP", "Idisp.dbf", "Idisp");
        b.own(refNum("IDISP_IDISP", "IDISP", "Idisp", "Idisp_IDISP", 2));
        // The file calls the field TEXT; it is read and written as REFTEXT.
        b.own(refChar("IDISP_REFTEXT", "REFTEXT", "Reftext", "Idisp_RefText", 30), "TEXT");
        out.push_back(b.done());
    }
    {
        TableBuilder b("ISOTOPES", "Isotopes.dbf", "Isotopes");
        b.order(1);
        b.own(refChar("ISOTOPES_ISONAM", "ISONAM", "Isonam", "Isotopes_ISONAM", 10));
        // The reindex command does not build this index: no base name, no key.
        b.index("Isotopes.ntx", "ISOTOPES", "isonam", "", "", "C:\\VLDX\\");
        out.push_back(b.done());
    }
    {
        TableBuilder b("IANA", "Iana.dbf", "Iana");
        b.own(refNum("IANA_IANA", "IANA", "Iana", "Iana_IANA", 2));
        b.own(refChar("IANA_DESCRIPT", "DESCRIPT", "Descript", "Iana_DESCRIPT", 26));
        out.push_back(b.done());
    }
    {
        TableBuilder b("MODE", "Mode.dbf", "MODE", true);
        b.own(refChar("MODE_NM", "NM", "Nm", "MODE_NM", 2));
        b.own(refChar("MODE_DESCRIP", "DESCRIP", "Descrip", "MODE_DESCRIP", 45));
        out.push_back(b.done());
    }
}

}  // namespace vldx::tables::detail
