#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace jet {
class Field;
}

namespace kb {

// A text of fixed width, as a member field holds it: storing a shorter text
// fills the rest with blanks, a longer one keeps its first characters. A
// cleared field holds zero characters, not blanks.
class FixedText {
public:
    explicit FixedText(int width)
        : width_(width)
    {
        clear();
    }
    FixedText(const FixedText&) = default;
    FixedText& operator=(const FixedText& other) { return *this = other.text_; }
    FixedText& operator=(const QString& text);

    void clear() { text_ = QString(width_, QChar(0)); }
    int width() const { return width_; }
    const QString& text() const { return text_; }
    operator const QString&() const { return text_; }
    // The text without the blanks at its ends.
    QString trimmed() const;

    bool operator==(const FixedText& other) const { return text_ == other.text_; }

private:
    int width_;
    QString text_;
};

// The member fields by kind: text of a fixed width, Long (32-bit),
// Integer (16-bit) and flag. One list, in record order, gives the record's
// members and the table that code walks over by column name.
#define KB_MEMBER_FIELDS(TEXT, LONG, INTEGER, FLAG)                                                          \
    LONG(Mem_ID)                                                                                             \
    TEXT(Cert, 7)                                                                                            \
    TEXT(Last, 25)                                                                                           \
    TEXT(First, 16)                                                                                          \
    TEXT(Rank, 8)                                                                                            \
    TEXT(Grade, 2)                                                                                           \
    TEXT(District, 2)                                                                                        \
    TEXT(Squadron, 4)                                                                                        \
    TEXT(MemTypeStat, 4)                                                                                     \
    TEXT(Memsex, 1)                                                                                          \
    TEXT(Address, 30)                                                                                        \
    TEXT(Address2, 30)                                                                                       \
    TEXT(City, 30)                                                                                           \
    TEXT(State, 2)                                                                                           \
    TEXT(Zip, 10)                                                                                            \
    TEXT(CertDate, 8)                                                                                        \
    TEXT(Birthday, 8)                                                                                        \
    TEXT(GH_Senior, 4)                                                                                       \
    TEXT(GH_Life, 4)                                                                                         \
    TEXT(Phone, 12)                                                                                          \
    TEXT(BusPhone, 12)                                                                                       \
    TEXT(BusExt, 5)                                                                                          \
    TEXT(Phonetag, 1)                                                                                        \
    TEXT(Fax, 12)                                                                                            \
    TEXT(Email, 40)                                                                                          \
    TEXT(PCert, 7)                                                                                           \
    TEXT(BoatType, 30)                                                                                       \
    TEXT(BoatName, 30)                                                                                       \
    TEXT(BoatPort, 30)                                                                                       \
    TEXT(PD, 2)                                                                                              \
    TEXT(PS, 4)                                                                                              \
    TEXT(OD, 2)                                                                                              \
    TEXT(OS, 4)                                                                                              \
    INTEGER(TotYrs)                                                                                          \
    INTEGER(GH_Merit)                                                                                        \
    TEXT(Spouse, 30)                                                                                         \
    TEXT(SpoCert, 7)                                                                                         \
    TEXT(Sposex, 1)                                                                                          \
    TEXT(SquadRank, 8)                                                                                       \
    TEXT(Squad1, 30)                                                                                         \
    TEXT(Squad2, 30)                                                                                         \
    TEXT(GH_S, 6)                                                                                            \
    TEXT(GH_P, 6)                                                                                            \
    TEXT(GH_AP, 6)                                                                                           \
    TEXT(GH_JN, 6)                                                                                           \
    TEXT(GH_N, 6)                                                                                            \
    TEXT(GH_EM, 6)                                                                                           \
    TEXT(GH_IQ, 6)                                                                                           \
    TEXT(GH_ME, 6)                                                                                           \
    TEXT(GH_Sail, 6)                                                                                         \
    TEXT(GH_W, 6)                                                                                            \
    TEXT(GH_IT, 6)                                                                                           \
    TEXT(GH_IA, 6)                                                                                           \
    TEXT(GH_OT, 6)                                                                                           \
    TEXT(GH_CP, 6)                                                                                           \
    TEXT(LastBDU, 8)                                                                                         \
    TEXT(LastHQ, 8)                                                                                          \
    TEXT(EmailOK, 2)                                                                                         \
    TEXT(Nickname, 12)                                                                                       \
    FLAG(NickOK)                                                                                             \
    LONG(mmsinum)                                                                                            \
    TEXT(CallSign, 7)                                                                                        \
    TEXT(CellPhone, 12)                                                                                      \
    TEXT(PinNumber, 8)                                                                                       \
    LONG(PinQuest)                                                                                           \
    TEXT(PinAns, 25)                                                                                         \
    TEXT(Transfer, 8)                                                                                        \
    FLAG(Seascout)                                                                                           \
    FLAG(SB_Status)                                                                                          \
    TEXT(SB_Where, 1)                                                                                        \
    TEXT(SB_Address, 30)                                                                                     \
    TEXT(SB_Address2, 30)                                                                                    \
    TEXT(SB_City, 25)                                                                                        \
    TEXT(SB_State, 2)                                                                                        \
    TEXT(SB_Zip, 10)                                                                                         \
    TEXT(SB_Phone, 12)                                                                                       \
    TEXT(SB_BusPhone, 12)                                                                                    \
    TEXT(SB_BusExt, 5)                                                                                       \
    TEXT(SB_BusOK, 1)                                                                                        \
    TEXT(SB_Fax, 12)                                                                                         \
    TEXT(SB_Email, 40)                                                                                       \
    TEXT(SB_CellPhone, 12)                                                                                   \
    TEXT(ED_PRO, 8)                                                                                          \
    TEXT(BoatOAL, 6)                                                                                         \
    TEXT(BoatBeam, 6)                                                                                        \
    TEXT(BoatDraft, 6)                                                                                       \
    TEXT(BoatPower, 15)                                                                                      \
    TEXT(BoatFuelCap, 10)                                                                                    \
    TEXT(BoatSpeed, 10)                                                                                      \
    TEXT(BoatRange, 10)                                                                                      \
    TEXT(BoatClearance, 6)                                                                                   \
    TEXT(BoatBerths, 15)                                                                                     \
    FLAG(BDUchange)                                                                                          \
    TEXT(OtherMember, 20)                                                                                    \
    FLAG(Tag)                                                                                                \
    TEXT(Wedding, 8)                                                                                         \
    FLAG(Partner)                                                                                            \
    FLAG(Xcheck)

// One Members row in fields of fixed width, each named as its column. The
// record has no Null: texts, numbers and flags are the program's own values.
struct MemberRecord {
#define KB_TEXT_MEMBER(name, width) FixedText name {width};
#define KB_LONG_MEMBER(name) qint32 name = 0;
#define KB_INTEGER_MEMBER(name) qint16 name = 0;
#define KB_FLAG_MEMBER(name) bool name = false;
    KB_MEMBER_FIELDS(KB_TEXT_MEMBER, KB_LONG_MEMBER, KB_INTEGER_MEMBER, KB_FLAG_MEMBER)
#undef KB_TEXT_MEMBER
#undef KB_LONG_MEMBER
#undef KB_INTEGER_MEMBER
#undef KB_FLAG_MEMBER
};

enum class MemberFieldKind { Text, Long, Integer, Flag };

// One field of the record: its column name, kind and the member that holds it.
struct MemberField {
    QString name;
    MemberFieldKind kind;
    FixedText MemberRecord::*text = nullptr;
    qint32 MemberRecord::*longValue = nullptr;
    qint16 MemberRecord::*integer = nullptr;
    bool MemberRecord::*flag = nullptr;

    // The field's value in a record: text, whole number or bool.
    QVariant value(const MemberRecord& record) const;
    // Whether the field differs between two records (texts over their whole
    // width, blanks, zero characters and case included).
    bool differs(const MemberRecord& a, const MemberRecord& b) const;
    // Copies the field from one record into another.
    void copy(const MemberRecord& from, MemberRecord& to) const;
};

// The 98 fields in record order.
const std::vector<MemberField>& MemberFields();
// A field by its exact column name; a name the record lacks is a fault.
const MemberField& MemberFieldNamed(const QString& name);

// The current member as loaded, and the working copy that forms change.
inline MemberRecord gMemOrig;
inline MemberRecord gMemEdit;

// Every text field to zero characters, numbers to 0, flags false.
void ClearMemberRecord(MemberRecord& record);

// gMemEdit := gMemOrig, every field.
void CopyMemberToEdit();

// Clears both copies, then reads the current row of gRS into gMemOrig,
// column by column; a column that cannot be read or converted leaves its
// field cleared. gMemEdit stays cleared.
void LoadMemberRecord();
// A field of the member record with the field of gRS it is read from.
struct LoadedField {
    const MemberField* field;
    const jet::Field* column;
};
// The same for the fields given alone, each read from the field of gRS
// given with it (found once by a caller that loads many members, not by
// name for each), and then copied to gMemEdit (CopyMemberToEdit): every
// other field, and one given no field of gRS, is cleared in both copies.
// For a caller that compares and writes back no other field, so that the
// row's other columns need not be read.
void LoadMemberFields(const std::vector<LoadedField>& fields);

// Writes a text into a column of gRS's current row (in edit or add-new
// mode): empty writes Null, anything else is fitted to the column's size.
// Raises gFieldChanged unless the column is one of the PIN columns.
void SetMemberField(const QString& value, const QString& column);

// Cuts the text to width characters, or fills it with blanks up to width.
void PadToWidth(QString& text, int width);

// What the spouse cross-check form keeps for one person, as stored or as
// edited: the person's row (by Mem_ID and its bookmark in gRS) and the
// columns of the link.
struct SpouseRecord {
    qint32 Mem_ID = 0;
    QVariant Bookmark;
    bool Partner = false;
    QString Memsex;
    QString Spouse;
    QString SpoCert;
    QString Sposex;
    QString Wedding;
};

void ResetSpouseRecord(SpouseRecord& record);

} // namespace kb
