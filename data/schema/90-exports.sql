-- Saved field selections of the member CSV export, by name.
CREATE TABLE CSVfields (
  ReportName TEXT(30),
  FieldList MEMO
);
