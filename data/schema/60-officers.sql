-- The queue of officer changes for headquarters and the next watch's change
-- marks. Written by the current- and next-watch officer editors and the
-- duplicate-office dialog, read by the officer-changes upload, emptied by the
-- job-code import and after an accepted upload.
CREATE TABLE ODupload (
  NatCode TEXT(5),
  [Year] TEXT(4),
  [Date] TEXT(8),
  Cert TEXT(7),
  Action TEXT(1),
  IsCurrent YESNO
);

CREATE TABLE NextOD_Changes (
  JobNo TEXT(6),
  Changed YESNO
);
