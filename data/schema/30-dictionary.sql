-- The field dictionary: one row per column that a member grid, a CSV export
-- or the headquarters exchange knows, with its caption, grid location and
-- order, type code, fill option and download and upload positions. Read by
-- every member grid, the user grid and its field tools, the CSV exports, the
-- roster import, the backup comparison and the schema upgrade.
CREATE TABLE FieldNames (
  MyFieldName TEXT(64),
  UserFieldName TEXT(64),
  FieldTable TEXT(20),
  GridLocation TEXT(10),
  GridOrder LONG,
  BDUType TEXT(5),
  StufferIndex LONG,
  UseNN YESNO,
  UserSN YESNO,
  UserFC YESNO,
  BDUorder LONG,
  BDUUpOrder LONG,
  BDUname TEXT(30)
);
CREATE INDEX FieldNamesGrid ON FieldNames (GridLocation, GridOrder);
