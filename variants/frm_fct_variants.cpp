// The variant registers' commitment forms: the switches that make each, and their exported names.
#include "variants/frm_fct_variants.h"

#include "frame/exports.h"

namespace zort1 {

namespace {

// What both variants leave out of the base form, or do their own way.
FormSwitches variantSwitches(const char* securityName) {
    FormSwitches s;
    s.securityName = QString::fromLatin1(securityName);
    s.receptionDate = false;
    s.inactiveCheck = false;
    s.classFirstPrefix = false;
    s.partyTermDefault = false;
    s.termToGlobal = true;
    return s;
}

// The form exported under `name`: opened by name without the group, there is no period and no
// automatic date.
template <class Form> void exportForm(const char* name) {
    exportAny(QString::fromLatin1(name), [](const std::any& argument) {
        if (!argument.has_value()) {
            Form::open();
            return true;
        }
        FrmFCTGroup* const* group = std::any_cast<FrmFCTGroup*>(&argument);
        if (!group) return false;
        Form::open((*group)->ANO.str(), (*group)->MES.str(), (*group)->FECHAAUTO);
        return true;
    });
}

} // namespace

FormSwitches FrmFCTXX::switchesXX() {
    FormSwitches s = variantSwitches("zort1:FrmFCTXX");
    s.readsSinCeros = false;
    return s;
}

FrmFCTXX::FrmFCTXX(const QString& year, const QString& month, std::uint8_t autoDate)
    : FrmFCT(year, month, autoDate, switchesXX()) {}

void FrmFCTXX::open(const QString& year, const QString& month, std::uint8_t autoDate) {
    FrmFCTXX form(year, month, autoDate);
    form.Run();
}

FormSwitches FrmFCTTrasqu::switchesTrasqu() {
    return variantSwitches("zort1:FrmFCTTrasqu");
}

FrmFCTTrasqu::FrmFCTTrasqu(const QString& year, const QString& month, std::uint8_t autoDate)
    : FrmFCT(year, month, autoDate, switchesTrasqu()) {}

void FrmFCTTrasqu::open(const QString& year, const QString& month, std::uint8_t autoDate) {
    FrmFCTTrasqu form(year, month, autoDate);
    form.Run();
}

void registerVariantFormExports() {
    exportForm<FrmFCTXX>("ZORT1:FRMFCTXX");
    exportForm<FrmFCTTrasqu>("ZORT1:FRMFCTTRASQU");
}

} // namespace zort1
