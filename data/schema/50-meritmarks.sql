-- The merit-mark worksheet: at most one row per member with the courses
-- taught or proctored, the service memo and the recommendation's status.
-- Read and written by the merit-mark worksheet, its import, file writer,
-- submission and report, the set-up's table repairs and the history add-ins.
CREATE TABLE MeritMarks (
  Mem_ID LONG,
  MM_Prec TEXT(1),
  MM_C1name TEXT(2),
  MM_C1taught SHORT,
  MM_C1proct SHORT,
  MM_C2name TEXT(2),
  MM_C2taught SHORT,
  MM_C2proct SHORT,
  MM_Memo MEMO,
  MM_Squadron TEXT(40)
);
CREATE UNIQUE INDEX MeritMarksMember ON MeritMarks (Mem_ID);
