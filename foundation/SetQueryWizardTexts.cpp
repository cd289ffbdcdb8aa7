/*
 * Hands a fixed table of numbered texts to the query wizard, one call per row from first to last.
 * The number alone tells the wizard which text it receives, so a row's position carries no meaning
 * for the lookup. The table is constant and the function keeps no state, so a second call would
 * pass the same numbers and texts again.
 */
#include "foundation/SetQueryWizardTexts.h"

#include "runtime/ui/QueryWizard.h"

namespace tvp {
namespace {

// One row of the table. The number is stored with its text because the rows cannot be addressed by
// index: the numbers have gaps, such as 13 to 30 and 43 to 70, and 9 stands before 8. Each number
// occurs once; if one were repeated, the later row would be handed over last. The text points to a
// string literal, which lives as long as the program, so nothing has to be freed.
struct QueryWizardText {
  int number;
  const char* text;
};

// In the order they are set.
const QueryWizardText kTexts[] = {
  // comparison operators
  {1, "Is Equal To"},
  {2, "Is NOT Equal To"},
  {3, "Is Greater Than"},
  {4, "Is Less Than"},
  {5, "Is Greater Than or Equal To"},
  {6, "Is Less Than or Equal To"},
  {7, "Begins With"},
  {9, "Does NOT Begin With"},
  {8, "Contains"},
  {10, "Does NOT Contain"},
  {11, "Is Checked"},
  {12, "Is NOT Checked"},
  // message captions (odd) and texts (even)
  {31, "ErrorLoadingQuery"},
  {32, "An error has prevented the Query Wizard from loading your query at this time."},
  {33, "Invalid Query"},
  {34, "The query you have designed is invalid.|Please review your query and correct the problem."},
  {35, "Overwrite Query"},
  {36, "Do you want to overwrite the query you are editing?"},
  {37, "Query No Longer Valid"},
  {38, "This query is no longer valid because fields|and/or expressions were renamed or deleted from|the "
       "database after you created the query.| |You should go through the query and make the|necessary "
       "corrections to fix this query."},
  {39, "Restricted Query"},
  {40, "Sorry, this is a restricted query and may not be modified."},
  {41, "Save Query"},
  {42, "Would you like to save this query?"},
  // font pairs
  {71, "MS Sans Serif"},
  {72, "None"},
  {73, "MS Sans Serif"},
  {74, "None"},
  {75, "MS Sans Serif"},
  {76, "None"},
  {77, "MS Sans Serif"},
  {78, "None"},
  {79, "MS Sans Serif"},
  {80, "None"},
  // query-building pages: tip, hint and caption of each button, then the page texts
  {100, ""},
  {101, "Add a New AND Query Element"},
  {102, "New AND Condition"},
  {103, "&AND"},
  {104, "Go Back to the Previous Page"},
  {105, "Goto Previous Page"},
  {106, "< &Back"},
  {107, "Cancel Changes and Exit Wizard"},
  {108, "Cancel Changes"},
  {109, "Cancel"},
  {110, "Change Query Element"},
  {111, "Change Element"},
  {112, "&Change"},
  {113, "Delete Query Element"},
  {114, "Delete Element"},
  {115, "&Delete"},
  {116, "Finish the Wizard and Run Query"},
  {117, "Run the Query"},
  {118, "&Finish"},
  {119, "Manually Enter Query Criteria"},
  {120, "Manual Query Entry"},
  {121, "&Manual"},
  {122, "Go Forward to the Next Page"},
  {123, "Goto Next Page"},
  {124, "&Next >"},
  {125, "Add a New OR Query Element"},
  {126, "New OR Condition"},
  {127, "O&R"},
  {151, "Constant &Value"},
  {152, "E&xpression"},
  {153, "&Another Field"},
  {154, "Current Query"},
  {155, "Add conditions by pressing the AND or OR buttons."},
  {156, "Press Change or Delete to modify a condition."},
  {157, "Enter a value to complete your expression."},
  {158, "Field Selection"},
  {159, "Fields to Evaluate"},
  {160, "Manual Override"},
  {161, "Compare Using Absolute Values"},
  {162, "Compare Using Case Sensitive Matching"},
  {163, "(New Query)"},
  {164, "Operation Selection"},
  {165, "Query Operations"},
  {166, "Select a field from the list below."},
  {167, "Select an Option Below"},
  {168, "Select a query operation to perform on the selected field."},
  {169, "Value Entry"},
  {170, "2"},
  {171, "Query Wizard"},
  // saved-query list
  {200, ""},
  {201, "Query Description"},
  {202, "Queries"},
  {203, "Edit the Selected Query"},
  {204, "Edit Query"},
  {205, "&Change"},
  {206, "Cancel Request to Select a Saved Query"},
  {207, "Cancel Query Request"},
  {208, "Cl&ose"},
  {209, "Remove the Selected Query"},
  {210, "Remove Query"},
  {211, "&Delete"},
  {212, "Add a New Query"},
  {213, "Add Query"},
  {214, "&New"},
  {215, "Run the Selected Query"},
  {216, "Run Query"},
  {217, "&Select"},
  {218, "MS Sans Serif"},
  {219, "None"},
  {220, "Query No Longer Valid"},
  {221, "This query is no longer valid because fields|and/or expressions were renamed or deleted from|the "
        "database after you created the query.| |You must edit the query and fix the problems|before it can "
        "be used."},
  // query description dialog
  {230, ""},
  {231, "Enter a new description for the query or press OK to accept the existing description."},
  {232, "Enter a description for the new query."},
  {233, "Change Existing Query"},
  {234, "Delete Saved Query"},
  {235, "Add New Query"},
  {236, "Query Description:"},
  {237, "Cancel Save and Go Back to Editing Query"},
  {238, "Cancel Save"},
  {239, "Cancel"},
  {240, "Accept Description and Save Query"},
  {241, "Save Query"},
  {242, "&OK"},
  {243, "MS Sans Serif"},
  {244, "None"},
  // progress and list texts
  {300, "Converting Saved Query Data -- Please Wait..."},
  {301, "Converting Data File Structure  -- Please Wait..."},
  {302, "All Records"},
  {303, "Custom Query..."},
};

}  // namespace

// Takes each row as it stands: the row with number 5 becomes a call with 5 and "Is Greater Than or
// Equal To". Empty texts, as at 100, 200 and 230, are passed on too and not skipped, so they count
// as supplied. Marks inside a text, such as | and &, go through unchanged.
void SetQueryWizardTexts() {
  // The range covers the whole array, so a new row needs no count to be adjusted. fromUtf8 copies
  // the bytes into a QString, which means that a text with characters beyond ASCII must be stored
  // as UTF-8 to arrive intact.
  for (const QueryWizardText& t : kTexts)
    rt::TC_SETQWDISPLAYTEXT(t.number, QString::fromUtf8(t.text));
}

}  // namespace tvp
