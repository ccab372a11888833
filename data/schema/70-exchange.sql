-- Name-change and death reports waiting for upload to headquarters. Written by
-- the K-604 form, read by its upload file, emptied after a successful upload
-- and cleaned of departed members by the set-up's table repairs.
CREATE TABLE K604 (
  Mem_ID LONG,
  Cert TEXT(7),
  [Type] TEXT(1),
  [Last] TEXT(25),
  [First] TEXT(16)
);
