/*
 * Keeps the designer's texts in memory, starting from a built-in table and replacing them with
 * those of a translation file. LoadTranslations reads the file into a sorted list, looks up each
 * table row in it and stores the result at the row's index; DesignerText then finds texts by key
 * alone, and DesignerTextOr and DesignerButton build on it. One process-wide Texts object holds
 * the state. Lookups work before any load and then give the built-in texts, so load before
 * creating windows that should appear translated.
 */
#include "designer/DesignerTexts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPushButton>
#include <algorithm>

#include "runtime/ini/IniFile.h"
#include "runtime/store/LineFile.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {
// Limits sections, keys and values read from the translation file. A translated text therefore has
// at most 128 characters, even for rows whose width is 255; only a built-in text can use more of
// that width.
constexpr int EntryWidth = 128;
// Serves both as the limit on the file name and as the line width given to the line reader.
constexpr int LineWidth = 255;

// A row is identified to callers by its position among rows with the same key, so moving or
// inserting rows with a repeated key changes what an occurrence number means.
struct TextRow {
  const char* section;
  // Need not be unique. "TextsDetailArea" stands in the table twice, with "DetailArea" as
  // occurrence 0 and "Detail area" as occurrence 1. Both rows have the same section too, so a
  // translation for that key replaces both texts with the same one; without a translation each
  // keeps its own.
  const char* key;
  // Counted in QString characters and applied when translations are loaded, to translated and
  // built-in texts alike. The texts set up by the Texts constructor are not cut.
  int width;
  // Decoded as UTF-8. An ampersand marks the shortcut letter where the text goes to a menu or
  // button, so a translation has to bring its own.
  const char* text;
};

// One row per designer text: its section and key in the translation file, the width of its text, and
// its built-in default.
const TextRow TextTable[] = {
    {"ReportDesigner", "DesignerMenuFiles", 40, "&File"},
    {"ReportDesigner", "DesignerItemNewLayout", 40, "&New layout"},
    {"ReportDesigner", "DesignerItemOpenLayout", 40, "&Open layout"},
    {"ReportDesigner", "DesignerItemSaveLayout", 40, "&Save layout"},
    {"ReportDesigner", "DesignerItemSaveLayoutAs", 40, "&Save layout As"},
    {"ReportDesigner", "DesignerItemDeleteLayout", 40, "&Delete layout"},
    {"ReportDesigner", "DesignerItemExitDesigner", 40, "E&xit Designer"},
    {"ReportDesigner", "DesignerMenuReport", 40, "&Report"},
    {"ReportDesigner", "DesignerItemReportProp", 40, "Report &properties"},
    {"ReportDesigner", "DesignerItemFormView", 40, "&Form view"},
    {"ReportDesigner", "DesignerItemBandView", 40, "&Band view"},
    {"ReportDesigner", "DesignerItemScaleInch", 40, "Scale 1/1000 &inch"},
    {"ReportDesigner", "DesignerItemScaleMM", 40, "Scale &milimeter"},
    {"ReportDesigner", "DesignerItemPaperFormats", 40, "Paper formats"},
    {"ReportDesigner", "DesignerMenuBands", 40, "&Bands"},
    {"ReportDesigner", "DesignerItemBandProp", 40, "Band &properties"},
    {"ReportDesigner", "DesignerItemInsBand", 40, "&Insert band"},
    {"ReportDesigner", "DesignerItemDelBand", 40, "&Delete band"},
    {"ReportDesigner", "DesignerMenuControls", 40, "&Controls"},
    {"ReportDesigner", "DesignerItemControlProp", 40, "Control &properties"},
    {"ReportDesigner", "DesignerItemInsControl", 40, "&Insert control"},
    {"ReportDesigner", "DesignerItemDelControl", 40, "&Delete control"},
    {"ReportDesigner", "DesignerItemAlignTop", 40, "Align Top"},
    {"ReportDesigner", "DesignerItemAlignBottom", 40, "Align Bottom"},
    {"ReportDesigner", "DesignerItemAlignLeft", 40, "Align Left"},
    {"ReportDesigner", "DesignerItemAlignRight", 40, "Align Right"},
    {"ReportDesigner", "DesignerItemSameSize", 40, "Same size"},
    {"ReportDesigner", "DesignerItemSameWidth", 40, "Same width"},
    {"ReportDesigner", "DesignerItemSameHeight", 40, "Same height"},
    {"ReportDesigner", "DesignerMenuHelp", 40, "&Help"},
    {"ReportDesigner", "DesignerItemContents", 40, "&Contents"},
    {"ReportDesigner", "DesignerItemSearchHelp", 40, "&Search for help about"},
    {"ReportDesigner", "DesignerItemUseHelp", 40, "&How to use help"},
    {"ReportDesigner", "DesignerItemImportLayout", 40, "&Import layout"},
    {"ReportDesigner", "DesignerItemExportLayout", 40, "&Export layout"},
    {"ReportDesigner", "TipOpenLayout", 40, "Open a layout"},
    {"ReportDesigner", "TipNewLayout", 40, "New layout"},
    {"ReportDesigner", "TipExitDesigner", 40, "Exit the designer"},
    {"ReportDesigner", "TipSave", 40, "Save the layout"},
    {"ReportDesigner", "TipReportProp", 40, "Report properties"},
    {"ReportDesigner", "TipBandView", 40, "Band view"},
    {"ReportDesigner", "TipFormView", 40, "Form view"},
    {"ReportDesigner", "TipBandNew", 40, "Insert a band"},
    {"ReportDesigner", "TipBandDelete", 40, "Delete the band"},
    {"ReportDesigner", "TipBandProp", 40, "Band properties"},
    {"ReportDesigner", "TipControlNew", 40, "Insert a control"},
    {"ReportDesigner", "TipControlDelete", 40, "Delete the control"},
    {"ReportDesigner", "TipControlProp", 40, "Control properties"},
    {"ReportDesigner", "TipAlignLeft", 40, "Align left edges"},
    {"ReportDesigner", "TipAlignRight", 40, "Align right edges"},
    {"ReportDesigner", "TipAlignTop", 40, "Align top edges"},
    {"ReportDesigner", "TipAlignBottom", 40, "Align bottom edges"},
    {"ReportDesigner", "TipSameSize", 40, "Make the same size"},
    {"ReportDesigner", "TipSameHeight", 40, "Make the same height"},
    {"ReportDesigner", "TipSameWidth", 40, "Make the same width"},
    {"ReportDesigner", "TipButtonPropertiesToolbox", 40, "Controls and fields"},
    {"ReportDesigner", "TipButtonSaveAs", 40, "Save the layout under another name"},
    {"ReportDesigner", "WinCaptionRDesignerNew", 40, "Not saved"},
    {"ReportDesigner", "HelpReportDesigner", 40, "Report Designer"},
    {"ReportDesigner", "ToolbartextsStep", 40, "Step"},
    {"ReportDesigner", "MsgLayoutNotSaved", 255, "Layout not saved, save now??"},
    {"ReportDesigner", "MsgLayoutNotSavedCaption", 40, "Not saved"},
    {"ReportDesigner", "MsgLayoutDelete", 255, "Are you sure you want to delete this layout?"},
    {"ReportDesigner", "MsgLayoutDeleteCaption", 255, "Delete layout"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnForm", 255, "You can not place this field on the page form"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnFormCaption", 40, "Placement on form not allowed"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnHeader", 255, "You can not place this field on the page header"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnHeaderCaption", 40, "Placement on header not allowed"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnDetail", 255, "You can not place this field on a detail band"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnDetailCaption", 40, "Placement on detail not allowed"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnFooter", 255, "You can not place this field on the page footer"},
    {"ReportDesigner", "MsgCanNotPlaceControlOnFooterCaption", 40, "Placement on footer not allowed"},
    {"ReportDesigner", "MsgImportFailure", 255, "Error occured importing new reports"},
    {"ReportDesigner", "TextsBand", 40, "Band:"},
    {"ReportDesigner", "TextsDetailArea", 40, "DetailArea"},
    {"ReportDesigner", "TextsPaper", 40, "Paper"},
    {"ReportDesigner", "TextsPlaceNewControl", 40, "Place new control"},
    {"ReportDesigner", "MessageBandNotFound", 40, "bandnumber not found:"},
    {"ReportDesigner", "MessageCBNotFound", 40, "controls bandnumber not found:"},
    {"ReportDesigner", "ControlTypeBox", 40, "Box"},
    {"ReportDesigner", "ControlTypeCheckbox", 40, "Checkbox"},
    {"ReportDesigner", "ControlTypeField", 40, "Field"},
    {"ReportDesigner", "ControlTypeGroup", 40, "Group"},
    {"ReportDesigner", "ControlTypeImage", 40, "Image"},
    {"ReportDesigner", "ControlTypeLine", 40, "Line"},
    {"ReportDesigner", "ControlTypeString", 40, "String"},
    {"ReportDesigner", "ControlTypeTextField", 40, "TextField"},
    {"ReportDesigner", "CaptionReportProporties", 40, "Report properties"},
    {"ReportDesigner", "CaptionReportFont", 40, "Default report font"},
    {"ReportDesigner", "HelpReportProperties", 40, "Report Properties"},
    {"ReportDesigner", "CheckLandscape", 40, "&Landscape"},
    {"ReportDesigner", "TextsPaper", 40, "Paper"},
    {"ReportDesigner", "TextsPapertype", 40, "Paper type"},
    {"ReportDesigner", "TextsUnit", 40, "Unit"},
    {"ReportDesigner", "TextsOrientation", 40, "Orientation"},
    {"ReportDesigner", "TextsDetailArea", 40, "Detail area"},
    {"ReportDesigner", "PaperOrientationPortrait", 40, "Portrait"},
    {"ReportDesigner", "PaperOrientationLandscape", 40, "Landscape"},
    {"ReportDesigner", "CaptionBandProporties", 40, "Band properties"},
    {"ReportDesigner", "HelpBandProperties", 40, "Band Properties"},
    {"ReportDesigner", "TextsOptions", 40, "Options"},
    {"ReportDesigner", "TextsFixedOnPage", 40, "Fixed on page"},
    {"ReportDesigner", "TextsPageBefore", 40, "Page before"},
    {"ReportDesigner", "TextsPageAfter", 40, "Page after"},
    {"ReportDesigner", "TextsWidowOrphan", 40, "Widow and orphan"},
    {"ReportDesigner", "TextsWithPrior", 40, "With prior"},
    {"ReportDesigner", "TextsWithNext", 40, "With next"},
    {"ReportDesigner", "TextsFull", 40, "Full"},
    {"ReportDesigner", "CaptionSelectNewBand", 40, "Select band"},
    {"ReportDesigner", "TextsSelectBand", 40, "Select band"},
    {"ReportDesigner", "HelpSelectBand", 40, "Select band"},
    {"ReportDesigner", "WinCaptionControlProp", 40, "Control Properties"},
    {"ReportDesigner", "HelpControlProperties", 40, "Control Properties"},
    {"ReportDesigner", "CaptionSelectControlFont", 40, "Select control font"},
    {"ReportDesigner", "CaptionSelectFillColor", 40, "Select fill color"},
    {"ReportDesigner", "CaptionSelectLineColor", 40, "Select line color"},
    {"ReportDesigner", "JustDefault", 40, "Default"},
    {"ReportDesigner", "JustLeft", 40, "Left"},
    {"ReportDesigner", "JustCenter", 40, "Center"},
    {"ReportDesigner", "JustRight", 40, "Right"},
    {"ReportDesigner", "TextsControlProp", 40, "Control properties"},
    {"ReportDesigner", "TextsControlType", 40, "Control type"},
    {"ReportDesigner", "TextsField", 40, "Field"},
    {"ReportDesigner", "TextsPicture", 40, "Picture"},
    {"ReportDesigner", "TextsText", 40, "Text"},
    {"ReportDesigner", "TextsFilename", 40, "Filename"},
    {"ReportDesigner", "TextsFieldProp", 40, "Field properties"},
    {"ReportDesigner", "TextsTransparent", 40, "Transparent"},
    {"ReportDesigner", "TextsResizeToFit", 40, "Resize to fit"},
    {"ReportDesigner", "TextsJustification", 40, "Justification"},
    {"ReportDesigner", "TextsBoxLineProperties", 40, "Box / Line properties"},
    {"ReportDesigner", "TextsLineColor", 40, "Line colour"},
    {"ReportDesigner", "TextsFillColor", 40, "Fill colour"},
    {"ReportDesigner", "TextsTranspInfo", 40, "-1 for transparent colour "},
    {"ReportDesigner", "TextsRoundCorners", 40, "Round corners"},
    {"ReportDesigner", "TextsLineFillColor", 40, "Colours"},
    {"ReportDesigner", "TextsLeft", 40, "Left"},
    {"ReportDesigner", "TextsTop", 40, "Top"},
    {"ReportDesigner", "TextsFromMargin", 40, "From margin"},
    {"ReportDesigner", "TextsControlPropTab1", 40, "Position"},
    {"ReportDesigner", "TextsControlPropTab2", 40, "Properties"},
    {"ReportDesigner", "TextsControlPropTab3", 40, "Extra"},
    {"ReportDesigner", "ControlBoxOptionGroupText", 40, "Box options"},
    {"ReportDesigner", "SODOpenCaption", 40, "Open Design"},
    {"ReportDesigner", "SODSaveCaption", 40, "Save Design As"},
    {"ReportDesigner", "HelpSODOpen", 40, "Open Existing Design"},
    {"ReportDesigner", "HelpSODSave", 40, "Save Design As"},
    {"ReportDesigner", "SODDefaultPrompt", 40, "Default Design:"},
    {"ReportDesigner", "SODNoStandardText", 40, "(None)"},
    {"ReportDesigner", "SODMsgNotExistText", 255, "This design does not exist.  Please select an existing design"},
    {"ReportDesigner", "SODMsgNotExistCapt", 40, "Open Existing Design"},
    {"ReportDesigner", "SODMsgErrorAddText", 255, "Error in saving design.  Please contact the producer of this software, quoting the following error messages."},
    {"ReportDesigner", "SODMsgErrorAddCapt", 40, "Design Not Saved"},
    {"ReportDesigner", "SODMsgExistText", 255, "This design already exists.  Do you want to overwrite existing design?"},
    {"ReportDesigner", "SODMsgExistCapt", 40, "WARNING: Overwriting Existing Design"},
    {"ReportDesigner", "TextError", 40, "Error"},
    {"ReportDesigner", "WinCaptionSelReportType", 40, "Select report for new layout"},
    {"ReportDesigner", "HelpNewReport", 40, "New Report"},
    {"ReportDesigner", "CaptionExportLayout", 40, "Export Layouts"},
    {"ReportDesigner", "HelpExport", 40, "Export layout"},
    {"ReportDesigner", "FileDialogExport", 40, "Select file to export to"},
    {"ReportDesigner", "TextButtonTagUntag", 40, "Tag/Untag"},
    {"ReportDesigner", "TipButtonTagUntag", 40, "Tag/Untag"},
    {"ReportDesigner", "TextButtonUntagAll", 40, "Untag all"},
    {"ReportDesigner", "TipButtonUntagAll", 40, "Untag all"},
    {"ReportDesigner", "TextButtonNewFile", 40, "New file"},
    {"ReportDesigner", "TipButtonNewFile", 40, "New file"},
    {"ReportDesigner", "TextButtonAppend", 40, "Append"},
    {"ReportDesigner", "TipButtonAppend", 40, "Append"},
    {"ReportDesigner", "TipButtonSelectFile", 40, "Select file"},
    {"ReportDesigner", "TextExportControl", 40, "Exporting control:"},
    {"ReportDesigner", "MsgCanNotExport", 255, "Can not export the design, error: "},
    {"ReportDesigner", "MsgCanNotExportCaption", 40, "Error in Export"},
    {"ReportDesigner", "MsgNoDesignSelected", 255, "No design selected - nothing to export"},
    {"ReportDesigner", "MsgNoDesignSelectedCaption", 40, "No design selected"},
    {"ReportDesigner", "CaptionImportLayout", 40, "Import Layouts"},
    {"ReportDesigner", "HelpImport", 40, "Import layout"},
    {"ReportDesigner", "FileDialogImport", 40, "Select file to import from"},
    {"ReportDesigner", "TextButtonImport", 40, "Import"},
    {"ReportDesigner", "TipButtonImport", 40, "Import"},
    {"ReportDesigner", "TextImportControl", 40, "Importing control:"},
    {"ReportDesigner", "ImportNewDesignName", 40, "New design name:"},
    {"ReportDesigner", "MsgImpDesignExists", 255, "The design already exists.  Please type in a new name and try again"},
    {"ReportDesigner", "MsgImpDesignExistsCaption", 40, "Design already exists"},
    {"ReportDesigner", "CaptionUpdatingDatabase", 60, "Updating new reports - please wait..."},
    {"ReportDesigner", "TypesFileName", 40, "Updating Types"},
    {"ReportDesigner", "FonTFileName", 40, "Updating Fields on Types"},
    {"ReportDesigner", "BonTypesFileName", 40, "Updating Bands on Types"},
    {"ReportDesigner", "FieldsFileName", 40, "Updating Fields"},
    {"ReportDesigner", "MsgLastImportFailed", 255, "Last import did not complete sucessfully.  Do you want to restore the original file?"},
    {"ReportDesigner", "MsgThisImportFailed", 255, "The import did not complete sucessfully.  Do you want to restore the original file?"},
    {"ReportDesigner", "MsgRestoreFailed", 255, "Could not restore backup.  Error reported: "},
    {"ReportDesigner", "MsgCapImportError", 40, "Error during import"},
    {"ReportDesigner", "TabGeneral", 40, "General"},
    {"ReportDesigner", "PromptWidth", 40, "Width:"},
    {"ReportDesigner", "PromptHeight", 40, "Height:"},
    {"ReportDesigner", "TextButtonNew", 40, "&New"},
    {"ReportDesigner", "TipButtonNew", 40, "Add a new record"},
    {"ReportDesigner", "TextButtonChange", 40, "&Change"},
    {"ReportDesigner", "TipButtonChange", 40, "Change the record"},
    {"ReportDesigner", "TextButtonDelete", 40, "&Delete"},
    {"ReportDesigner", "TipButtonDelete", 40, "Delete the record"},
    {"ReportDesigner", "TextButtonSelect", 40, "Select"},
    {"ReportDesigner", "TipButtonSelect", 40, "Select record"},
    {"ReportDesigner", "TextButtonOk", 40, "OK"},
    {"ReportDesigner", "TipButtonOk", 40, "Accept"},
    {"ReportDesigner", "TextButtonCancel", 40, "Cancel"},
    {"ReportDesigner", "TipButtonCancel", 40, "Cancel"},
    {"ReportDesigner", "TextButtonClose", 40, "Close"},
    {"ReportDesigner", "TipButtonClose", 40, "Close"},
    {"ReportDesigner", "TextButtonHelp", 40, "Help"},
    {"ReportDesigner", "TipButtonHelp", 40, "Help"},
    {"ReportDesigner", "ButtonReportFont", 40, "&Font"},
    {"ReportDesigner", "ButtonReportFontTip", 40, "Font"},
    {"ReportDesigner", "SODDesignPrompt", 40, "Design Name:"},
    {"ReportDesigner", "SODReportPrompts", 40, "Reports:"},
    {"ReportDesigner", "PromptFilename", 40, "Filename:"},
    {"ReportDesigner", "TextsWidth", 40, "Width"},
    {"ReportDesigner", "TextsHeight", 40, "Height"},
    {"ReportDesigner", "TextsLeftMargin", 40, "Left margin"},
    {"ReportDesigner", "TextsTopMargin", 40, "Top margin"},
    {"ReportDesigner", "TextsDefault", 40, "Default"},
    {"ReportDesigner", "TextsPosition", 40, "Position"},
    {"ReportDesigner", "TextsFixed", 40, "Fixed"},
    {"ReportDesigner", "CaptionSelectImageFile", 40, "Select image file"},
    {"ReportDesigner", "ImageFileMasks", 40, "BMP file|*.BMP|All files|*.*"},
    {"ReportDesigner", "FileDialogFileTypes", 40, "Topspeed files|*.tps|All files|*.*"},
    {"Picture Editor", "PictureWindowCaption", 40, "Field picture format"},
    {"Picture Editor", "PictureBlankWhenZero", 40, "Blank when zero"},
    {"Picture Editor", "PictureLeadingZero", 40, "Leading zero"},
    {"Picture Editor", "PictureTypePrompt", 40, "Picture type"},
    {"Picture Editor", "PictureTypeString", 40, "String"},
    {"Picture Editor", "PictureTypeNumeric", 40, "Numeric"},
    {"Picture Editor", "PictureTypeDate", 40, "Date"},
    {"Picture Editor", "PictureTypeTime", 40, "Time"},
    {"Picture Editor", "PictureTypeManual", 40, "Manual"},
    {"Picture Editor", "PictureText", 40, "Picture"},
    {"Picture Editor", "PictureExample", 40, "Example"},
    {"Picture Editor", "PictureSizePrompt", 40, "Total size"},
    {"Picture Editor", "PicturePlacesPrompt", 40, "Places"},
    {"Picture Editor", "PictureSignText", 40, "Sign"},
    {"Picture Editor", "PictureFillingPrompt", 40, "Filling"},
    {"Picture Editor", "PictureGroupingPrompt", 40, "Grouping"},
    {"Picture Editor", "PictureDecimalPtPrompt", 40, "Decimal point:"},
    {"Picture Editor", "PictureSignNone", 40, "None"},
    {"Picture Editor", "PictureSignLeading", 40, "Leading"},
    {"Picture Editor", "PictureSignTrailing", 40, "Trailing"},
    {"Picture Editor", "PictureFillNone", 40, "None"},
    {"Picture Editor", "PictureFillSpace", 40, "Space"},
    {"Picture Editor", "PictureFillAsterisk", 40, "Asterisk"},
    {"Picture Editor", "PictureFillZero", 40, "Zero"},
    {"Picture Editor", "PictureGroupDefault", 40, "Default"},
    {"Picture Editor", "PictureGroupPeriod", 40, "Period"},
    {"Picture Editor", "PictureGroupSpace", 40, "Space"},
    {"Picture Editor", "PictureGroupHyphen", 40, "Hyphen"},
    {"Picture Editor", "PictureDecimalPtNone", 40, "None"},
    {"Picture Editor", "PictureDecimalPtPeriod", 40, "Period"},
    {"Picture Editor", "PictureDecimalPtComma", 40, "Comma"},
    {"Picture Editor", "PicturePrefixPrompt", 40, "Prefix:"},
    {"Picture Editor", "PictureSuffixPrompt", 40, "Suffix:"},
    {"Picture Editor", "PictureDateFormatPrompt", 40, "Date format:"},
    {"Picture Editor", "PictureSeparatorPrompt", 40, "Separator:"},
    {"Picture Editor", "PictureTimeSepDefault", 40, "Default"},
    {"Picture Editor", "PictureTimeSepPeriod", 40, "Period"},
    {"Picture Editor", "PictureTimeSepDash", 40, "Dash"},
    {"Picture Editor", "PictureTimeSepSpace", 40, "Space"},
    {"Picture Editor", "PictureTimeSepComma", 40, "Comma"},
    {"Picture Editor", "PictureTimeFormatPrompt", 40, "Time format:"},
    {"Picture Editor", "PictureDate mm/dd/yy", 40, "mm/dd/yy"},
    {"Picture Editor", "PictureExample 10/31/59", 40, "10/31/59"},
    {"Picture Editor", "PictureDate mm/dd/yyyy", 40, "mm/dd/yyyy"},
    {"Picture Editor", "PictureExample 10/31/1959", 40, "10/31/1959"},
    {"Picture Editor", "PictureDate mmm dd, yyyy", 40, "mmm dd, yyyy"},
    {"Picture Editor", "PictureExample Oct 31, 1959", 40, "Oct 31, 1959"},
    {"Picture Editor", "PictureDate mmmmmmmmm dd, yyyy", 40, "mmmmmmmmm dd, yyyy"},
    {"Picture Editor", "PictureExample October 31, 1959", 40, "October 31, 1959"},
    {"Picture Editor", "PictureDate dd/mm/yy", 40, "dd/mm/yy"},
    {"Picture Editor", "PictureExample 31/10/59", 40, "31/10/59"},
    {"Picture Editor", "PictureDate dd/mm/yyyy", 40, "dd/mm/yyyy"},
    {"Picture Editor", "PictureExample 31/10/1959", 40, "31/10/1959"},
    {"Picture Editor", "PictureDate dd mmm yy", 40, "dd mmm yy"},
    {"Picture Editor", "PictureExample 31 Oct 59", 40, "31 Oct 59"},
    {"Picture Editor", "PictureDate dd mmm yyyy", 40, "dd mmm yyyy"},
    {"Picture Editor", "PictureExample 31 Oct 1959", 40, "31 Oct 1959"},
    {"Picture Editor", "PictureDate yy/mm/dd", 40, "yy/mm/dd"},
    {"Picture Editor", "PictureExample 59/10/31", 40, "59/10/31"},
    {"Picture Editor", "PictureDate yyyy/mm/dd", 40, "yyyy/mm/dd"},
    {"Picture Editor", "PictureExample 1959/10/31", 40, "1959/10/31"},
    {"Picture Editor", "PictureDate yymmdd", 40, "yymmdd"},
    {"Picture Editor", "PictureExample 591031", 40, "591031"},
    {"Picture Editor", "PictureDate yyyymmdd", 40, "yyyymmdd"},
    {"Picture Editor", "PictureExample 19591031", 40, "19591031"},
    {"Picture Editor", "PictureDate mm/yy", 40, "mm/yy"},
    {"Picture Editor", "PictureExample 10/59", 40, "10/59"},
    {"Picture Editor", "PictureDate mm/yyyy", 40, "mm/yyyy"},
    {"Picture Editor", "PictureExample 10/1959", 40, "10/1959"},
    {"Picture Editor", "PictureDate yy/mm", 40, "yy/mm"},
    {"Picture Editor", "PictureExample 59/10", 40, "59/10"},
    {"Picture Editor", "PictureDate yyyy/mm", 40, "yyyy/mm"},
    {"Picture Editor", "PictureExample 1959/10", 40, "1959/10"},
    {"Picture Editor", "PictureTime hh:mm", 40, "hh:mm"},
    {"Picture Editor", "PictureExample 11:30", 40, "11:30"},
    {"Picture Editor", "PictureTime hhmm", 40, "hhmm"},
    {"Picture Editor", "PictureExample 1130", 40, "1130"},
    {"Picture Editor", "PictureTime hh:mmXM", 40, "hh:mmXM"},
    {"Picture Editor", "PictureExample 11:30AM", 40, "11:30AM"},
    {"Picture Editor", "PictureTime hh:mm:ss", 40, "hh:mm:ss"},
    {"Picture Editor", "PictureExample 11:30:45", 40, "11:30:45"},
    {"Picture Editor", "PictureTime hhmmss", 40, "hhmmss"},
    {"Picture Editor", "PictureExample 113045", 40, "113045"},
    {"Picture Editor", "PictureTime hh:mm:ssXM", 40, "hh:mm:ssXM"},
    {"Picture Editor", "PictureExample 11:30:45AM", 40, "11:30:45AM"},
    {"PropertiesBox", "WindowCaption", 40, "Controls and fields"},
    {"PropertiesBox", "RollupButtonTooltip", 40, "Rollup"},
    {"PropertiesBox", "RolldownButtonTooltip", 40, "Roll down"},
    {"PropertiesBox", "CloseButtonTooltip", 40, "Close Window"},
    {"PropertiesBox", "FontColourDialogHeader", 40, "Select font colour"},
    {"PropertiesBox", "BoldButtonTooltip", 40, "Bold"},
    {"PropertiesBox", "ItalicButtonTooltip", 40, "Italic"},
    {"PropertiesBox", "UnderlineButtonTooltip", 40, "Underline"},
    {"PropertiesBox", "FontColorButtonTooltip", 40, "Font colour"},
    {"PropertiesBox", "LeftAlignButtonTooltip", 40, "Align left"},
    {"PropertiesBox", "CenterAlignButtonTooltip", 40, "Center"},
    {"PropertiesBox", "RightAlignButtonTooltip", 40, "Align right"},
    {"PropertiesBox", "FontNameListboxTooltip", 40, "Fonts"},
    {"PropertiesBox", "FontSizeListboxTooltip", 40, "Font size"},
    {"PropertiesBox", "FieldListboxHeaderText", 40, "Fields"},
    {"Browse Paper formats", "PaperFormatWindowCaption", 40, "Paper formats"},
    {"Browse Paper formats", "PaperFormatBrowseHeaderText", 40, "Format names"},
    {"Browse Paper formats", "PaperFormatOrderText", 40, "Format order"},
    {"Update paper formats", "PaperFormatNamePrompt", 40, "Format Name:"},
    {"Update paper formats", "PaperFormatScalePrompt", 40, "Scale:"},
    {"Update paper formats", "PaperFormatScaleThous", 40, "1/1000 inch"},
    {"Update paper formats", "PaperFormatScaleMM", 40, "Milimeter"},
    {"Update paper formats", "PaperFormatOrientPrompt", 40, "Orientation:"},
    {"Update paper formats", "PaperFormatPaperSizeText", 40, "Paper size"},
};

// A section or key as the comparison sees it: cut to the entry width, trailing blanks not counting.
QString entryText(const QString& s) { return rt::clip(s.left(EntryWidth)); }

// Orders by section, then by key within a section, comparing case-sensitively. The sort in
// ReadTranslationFile and the binary search in TranslateText must both use this order, or entries
// that are present would be missed. For example, everything in "Picture Editor" comes before
// "PropertiesBox", because "i" sorts before "r". The value takes no part, so two entries with the
// same section and key count as equal.
bool before(const TranslationEntry& a, const TranslationEntry& b) {
  const int s = a.section.compare(b.section);
  return s != 0 ? s < 0 : a.key.compare(b.key) < 0;
}

// Drops blanks at the end only: "OK  " becomes "OK", leading blanks stay, and a string of nothing
// but blanks becomes empty. Tabs are not blanks here, so a tab at the end stops the cut.
QString lastNonBlankCut(const QString& s) {
  int end = int(s.size());
  while (end > 0 && s[end - 1] == QLatin1Char(' ')) --end;
  return s.left(end);
}

// The texts in use and the index to find them. The constructor alone makes the object usable,
// which is why lookups need no load first and why ForgetTranslations can reset everything by
// assigning a new one.
struct Texts {
  // Parallel to TextTable: element i belongs to row i. LoadTranslations overwrites the elements in
  // place and never changes their number, so the indices in rowsByKey stay valid.
  std::vector<QString> values;
  // Row indices for each key in table order, which makes the position in the vector the occurrence
  // number. The section is not part of the key here, so the same key in two sections would count
  // as two occurrences.
  QHash<QString, std::vector<int>> rowsByKey;
  // Set once a load has run, whether or not a translation file was found.
  bool loaded = false;
  Texts() {
    int i = 0;
    for (const TextRow& r : TextTable) {
      values.push_back(QString::fromUtf8(r.text));
      // The index stored is that of the value pushed just before; advancing it here keeps both
      // containers in step.
      rowsByKey[QString::fromUtf8(r.key)].push_back(i++);
    }
  }
};
// Built on first use. TextTable holds only literals and numbers and is ready before any code runs,
// so this may be called at any time, even while other static objects are being set up.
Texts& texts() {
  static Texts t;
  return t;
}
}  // namespace

// Reads the file line by line into entries of section, key and value, sorts them for TranslateText
// and returns their number. A result of 0 means either that the file could not be opened or that
// it holds no entries. Text before the first section line is stored under an empty section name.
qint32 ReadTranslationFile(TranslationList& list, const QString& fileName) {
  rt::LineFile file(fileName.left(LineWidth), LineWidth);
  // Leaves before the list is cleared, so after a failed open the caller still has the entries it
  // passed in.
  if (!file.open(true, rt::Ini::LargestFile)) return 0;
  list.clear();
  QString section, line;
  while (file.next(line)) {
    // A comment needs its semicolon in the first column; after a leading blank the line is treated
    // like any other and counts as an entry if it contains an equals sign.
    if (line.startsWith(QLatin1Char(';')) || rt::isBlank(line)) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Trailing blanks have to go first, because the next step drops the last character as the
      // closing bracket without looking at it. "[PropertiesBox]  " becomes "PropertiesBox]" here
      // and "PropertiesBox" below. With the blanks still there, a blank would be dropped and the
      // bracket would stay in the name.
      const QString inner = lastNonBlankCut(line).mid(1);
      section = entryText(inner.left(inner.size() - 1));
      continue;
    }
    // The first equals sign divides the line, so a value may contain more of them: "A=b=c" gives
    // key "A" and value "b=c". Keys may contain blanks, commas and slashes, which the date and
    // time rows of the table rely on.
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // A line without an equals sign is skipped without notice, and the current section stays in
    // force.
    if (eq < 0) continue;
    // Blanks before the equals sign do not count, so "TipSave  =Store" has the key "TipSave".
    // Leading blanks of the line remain part of the key and those after the equals sign part of
    // the value. Nothing after the equals sign is a comment: a semicolon there belongs to the
    // text.
    list.push_back({section, entryText(line.left(eq)), lastNonBlankCut(line.mid(eq + 1)).left(EntryWidth)});
  }
  // The sort must be stable. Entries with the same section and key then keep their file order, and
  // since the search in TranslateText lands on the first of them, the earliest line in the file
  // wins.
  std::stable_sort(list.begin(), list.end(), before);
  return qint32(list.size());
}

// Finds a text by binary search and returns the default when the pair of section and key is not
// there. The list must be in the order that ReadTranslationFile leaves; an empty list is fine and
// always gives the default. An entry that exists with an empty value counts as found, so the
// default does not replace it.
QString TranslateText(const TranslationList& list, const QString& section, const QString& key, const QString& def) {
  // Section and key pass through the same cutting as the entries did when read. Without it, a name
  // longer than 128 characters or one with trailing blanks could not match its own entry.
  const TranslationEntry wanted{entryText(section), entryText(key), {}};
  const auto it = std::lower_bound(list.begin(), list.end(), wanted, before);
  // lower_bound gives the first entry not ordered before the wanted one, which may be a different
  // entry or the end of the list, so both parts are compared again.
  if (it != list.end() && it->section == wanted.section && it->key == wanted.key) return it->value;
  return def;
}

// Fills the values from the translation file once; later calls return at once until
// ForgetTranslations is called. A missing file is no error: the list stays empty and each row gets
// its built-in text. Such a load counts as done too, so a file that appears afterwards is not
// picked up without forgetting first.
void LoadTranslations() {
  Texts& t = texts();
  // Has to stay ahead of the cursor change. Override cursors are stacked, so a return between
  // setting and restoring would leave the wait cursor showing.
  if (t.loaded) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TranslationList list;
  // The name is relative, so the current directory at the time of the first load decides which
  // file is read. The returned count is not needed, as an empty list works like any other.
  ReadTranslationFile(list, QStringLiteral(".\\bandset.ini"));
  // Counts along with the rows of TextTable, because values uses the same order.
  int i = 0;
  for (const TextRow& r : TextTable) {
    // The default comes from the table and not from the current value, so the result depends only
    // on the table and the file.
    const QString value = TranslateText(list, QString::fromUtf8(r.section), QString::fromUtf8(r.key), QString::fromUtf8(r.text));
    // Cuts to the width of the row: a translation of 60 characters for "TipSave", whose width is
    // 40, keeps its first 40. A shorter text is stored as it is, without padding.
    t.values[size_t(i++)] = value.left(r.width);
  }
  t.loaded = true;
  QGuiApplication::restoreOverrideCursor();
}

// Returns the text of the given row among those sharing the key, counted from 0, or a null string
// when the key is unknown or has fewer rows. The occurrence must not be negative. The key has to
// match exactly, including case and blanks. The reference points into the shared values: a load
// changes the text behind it, and ForgetTranslations ends its life, so copy a text that is to be
// kept.
const QString& DesignerText(const QString& key, int occurrence) {
  // Static because the function returns a reference, which must still refer to something after the
  // call.
  static const QString none;
  const Texts& t = texts();
  // constFind leaves the index unchanged for an unknown key, where the non-const operator[] would
  // add an empty row list.
  const auto it = t.rowsByKey.constFind(key);
  if (it == t.rowsByKey.constEnd() || occurrence >= int(it->size())) return none;
  // Two steps: the occurrence picks a row index from the list of the key, and that index picks the
  // text.
  return t.values[size_t((*it)[size_t(occurrence)])];
}

// Looks up the key and falls back to the given text, returning a copy that stays valid after
// ForgetTranslations. The key is read as Latin-1 and the fallback as UTF-8, so only the fallback
// may hold characters beyond Latin-1.
QString DesignerTextOr(const char* key, const char* text) {
  const QString& t = DesignerText(QString::fromLatin1(key));
  // Tests for null and not for empty. Null is how DesignerText reports an unknown key, while a
  // text that is merely empty is kept as it is.
  return t.isNull() ? QString::fromUtf8(text) : t;
}

// Creates a button with its caption and tooltip looked up separately, each with its own fallback.
// The parent owns the button; with a null parent the caller does. The texts are copied in at
// creation, so a later LoadTranslations does not change buttons that already exist.
QPushButton* DesignerButton(QWidget* parent, const char* key, const char* text, const char* tipKey, const char* tip,
                            const char* name) {
  auto* b = new QPushButton(DesignerTextOr(key, text), parent);
  b->setToolTip(DesignerTextOr(tipKey, tip));
  // The object name is not translated, so code that searches for the button by name finds it
  // whatever its caption says.
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// Counts rows and not distinct keys, so both "TextsPaper" rows are included. It equals the number
// of stored values, before and after a load.
int DesignerTextCount() { return int(std::size(TextTable)); }

// Puts the built-in texts back and clears the loaded mark, so the next LoadTranslations reads the
// file again. References obtained from DesignerText must not be used after this, as the strings
// they point to are replaced along with the object's contents.
void ForgetTranslations() { texts() = Texts(); }

}  // namespace bandlay
