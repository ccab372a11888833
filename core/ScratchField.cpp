/*
 * Searches the fields of Members, ignoring case, for a leftover scratch field and deletes it.
 */
#include "core/ScratchField.h"

namespace kb {

bool DropScratchField(jet::Database& db)
{
    const jet::TableDefPtr members = db.TableDefs(QStringLiteral("Members"));
    for (const jet::FieldPtr& field : members->Fields())
        if (field->Name().compare(ScratchField, Qt::CaseInsensitive) == 0) {
            // Leave at once, since the deletion changes the collection being walked.
            members->Fields().Delete(field->Name());
            return true;
        }
    return false;
}

} // namespace kb
