#pragma once

// The job file (".org", and ".bak" for the backup before a clearing): the
// current watch's assignments of a unit on one line without a line end, a
// run of records of three fields, each field followed by a comma:
//
//   certificate,job key,unit number,
//
// The job key is the level letter, the department digit, the position code
// and the committee's two-digit number ("S1001" is the chair of committee
// 101 at squadron level); the committee code is rebuilt from the key's
// second, fourth and fifth characters. Text is one byte per character.

#include <QString>
#include <vector>

namespace kb {

struct JobRecord {
    QString cert;
    QString key; // level, department, position, committee number
    long unit = 0; // squadron number, 0 for none

    QString level() const { return key.left(1); }
    QString department() const { return key.mid(1, 1); }
    QString position() const { return key.mid(2, 1); }
    QString committee() const { return key.mid(1, 1) + key.mid(3, 2); }
};

// The job key of an assignment's columns (each trimmed).
QString JobKey(const QString& level, const QString& department, const QString& position,
    const QString& committee);

// One record as the file holds it, with its three commas.
QString JobRecordText(const QString& cert, const QString& key, long unit);

// Whether a committee's assignments go into job files: only committees
// numbered below 60 (a second character of 0 to 5; committees a unit adds
// for itself number from 60).
bool IsExchangedCommittee(const QString& committee);

// Reads a job file whole and checks every record before any is used: a
// certificate of one to seven letters and digits, a key of level S, D or
// N, department 1 to 8, position 0 to 8 and a two-digit committee number,
// and a unit number of digits (empty counts as 0). False, with `problem`
// the message for the user, when the file cannot be read, is empty, holds
// no record or has a record that is not one of ours; nothing is returned
// then.
bool ReadJobFile(const QString& path, std::vector<JobRecord>& records, QString& problem);

} // namespace kb
