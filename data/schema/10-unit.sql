-- The unit's own identity: one row, written when the unit is chosen from the
-- Start menu (a new database has none). Read by the set-up of an opened
-- database, the web links, the merit-mark forms, the watch editors, the
-- roster import and the history add-ins; CurDB is the build stamp of the
-- schema upgrade.
CREATE TABLE HomeSquad (
  Home_Name TEXT(40),
  Home_Code TEXT(3),
  Home_No LONG,
  Home_Dist LONG,
  MM_Officer LONG,
  MM_OrgNum TEXT(5),
  MM_Org TEXT(70),
  DistWeb TEXT(40),
  SquadWeb TEXT(40),
  ODinstall TEXT(8),
  LastBDUdown TEXT(10),
  CurDB LONG
);
