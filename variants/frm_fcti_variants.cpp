// The variant registers' item forms: the configuration that makes each, and their exported names.
#include "variants/frm_fcti_variants.h"

#include "frame/exports.h"

namespace zort1 {

namespace {

// What both variants do their own way.
zort::plan::ItemFormConfig variantConfig(const char* securityName) {
    // Fields not set here keep the defaults of ItemFormConfig, so a new default there reaches both
    // item forms.
    zort::plan::ItemFormConfig c;
    c.securityName = QString::fromLatin1(securityName);
    // Their windows list the controls in another order.
    c.secured = {QStringLiteral("?FCTI:IMPUTACION"),
                 QStringLiteral("?CallLookup"),
                 QStringLiteral("?FCTI:CANTIDAD"),
                 QStringLiteral("?FCTI:VR_UNITARIO"),
                 QStringLiteral("?FCTI:DOCUMENTOEQ"),
                 QStringLiteral("?CallLookup:4"),
                 QStringLiteral("?FCTI:N_CHEQUE"),
                 QStringLiteral("?FCTI:CPTORETEN"),
                 QStringLiteral("?CallLookup:2"),
                 QStringLiteral("?FCTI:BASE"),
                 QStringLiteral("?FCTI:TASA"),
                 QStringLiteral("?FCTI:CONVENIO"),
                 QStringLiteral("?CallLookup:5"),
                 QStringLiteral("?FCTI:CPTCONVENIO"),
                 QStringLiteral("?CallLookup:6"),
                 QStringLiteral("?FCTI:DETALLE"),
                 QStringLiteral("?FCTI:REFERENCIA1"),
                 QStringLiteral("?FCTI:REFERENCIA2"),
                 QStringLiteral("?FCTI:N_CUOTA"),
                 QStringLiteral("?FCTI:PROCESO"),
                 QStringLiteral("?CallLookup:3"),
                 QStringLiteral("?FCTI:IDTERCERO"),
                 QStringLiteral("?Button18"),
                 QStringLiteral("?FCTI:VR_TOTAL"),
                 QStringLiteral("?OK"),
                 QStringLiteral("?FCTI:CCOSTO"),
                 QStringLiteral("?Button13"),
                 QStringLiteral("?FCTI:PROYECTO"),
                 QStringLiteral("?Button7"),
                 QStringLiteral("?FCTI:DPTO"),
                 QStringLiteral("?Button8"),
                 QStringLiteral("?FCTI:AREA"),
                 QStringLiteral("?Button15"),
                 QStringLiteral("?FCTI:SECCION"),
                 QStringLiteral("?Button11"),
                 QStringLiteral("?FCTI:UBICACION"),
                 QStringLiteral("?Button4"),
                 QStringLiteral("?FCTI:GRUPO"),
                 QStringLiteral("?Button21"),
                 QStringLiteral("?FCTI:SUBGRUPO"),
                 QStringLiteral("?Button22"),
                 QStringLiteral("?FCTI:PRODUCTO"),
                 QStringLiteral("?Button20"),
                 QStringLiteral("?FCTI:SUCURSAL"),
                 QStringLiteral("?Button12"),
                 QStringLiteral("?Cancel"),
                 QStringLiteral("?Help")};
    // These six choices hold for both forms. One that should differ between them belongs in
    // itemFormXX or itemFormTrasqu, set on the value this function returns.
    c.readsNtzDef = false;
    c.setsDimensionCompany = false;
    c.advanceOnEveryItem = true;
    c.advanceLookUpOnOk = true;
    c.lookUpByKeptFlag = true;
    c.raisesPaidAmount = false;
    return c;
}

// Takes a function, not a finished configuration: the handler captures the pointer by value and
// calls it at each opening, so every window starts from a freshly built configuration and no
// change made to one carries over to the next.
void exportItemForm(const char* name, zort::plan::ItemFormConfig (*config)()) {
    // The group arrives by reference and goes on to the window as the same object, with no copy
    // made in this handler.
    exportProcedure<zort::plan::GFCTIGroup>(QString::fromLatin1(name), [config](zort::plan::GFCTIGroup& g) {
        zort::plan::FrmFCTIcWindow window(g, config());
        window.Run();
    });
}

} // namespace

// The shared configuration comes first and the form's own choice after it, because variantConfig
// returns a whole new value that would overwrite anything set earlier.
zort::plan::ItemFormConfig itemFormXX() {
    zort::plan::ItemFormConfig c = variantConfig("Zort1:FrmFCTIcXX");
    c.buttonMarksPayableLine = true;
    return c;
}

// Differs from itemFormXX in two fields only: the security name, and buttonMarksPayableLine, which
// stays at its ItemFormConfig default here.
zort::plan::ItemFormConfig itemFormTrasqu() {
    return variantConfig("Zort1:FrmFCTIcTrasqu");
}

// Only function pointers are passed on here; neither configuration is built until its form is
// opened. The export name and the security name inside the configuration are separate strings, so
// renaming one leaves the other as it was.
void registerVariantItemFormExports() {
    exportItemForm("ZORT1:FRMFCTICXX", itemFormXX);
    exportItemForm("ZORT1:FRMFCTICTRASQU", itemFormTrasqu);
}

} // namespace zort1
