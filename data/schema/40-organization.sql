-- The organization model: the committee catalogue, the position kinds, the
-- departments, the saved organization queries and every office or committee
-- assignment of the current and the next watch. Read and written by the job
-- grid and its dialogs, the officer editors and listings, the roster import,
-- the merit-mark committee choice, the roster printer and the history add-ins.
CREATE TABLE CommDesc (
  Com_Code TEXT(3) CONSTRAINT CommDescKey PRIMARY KEY,
  Com_Title TEXT(50),
  Com_Mask TEXT(9),
  Level_S YESNO,
  Level_D YESNO,
  Level_N YESNO,
  Protected YESNO,
  Sopen YESNO,
  Dopen YESNO
);

CREATE TABLE CommPos (
  Pos_Code TEXT(1) CONSTRAINT CommPosKey PRIMARY KEY,
  Pos_Title TEXT(30)
);

CREATE TABLE CommDept (
  Dep_Code TEXT(1) CONSTRAINT CommDeptKey PRIMARY KEY,
  Dep_Title TEXT(40)
);

CREATE TABLE Queryorg (
  Q_Legend TEXT(40),
  Q_SQL TEXT(255)
);

CREATE TABLE MemberCom (
  Mem_ID LONG,
  Sqd_No LONG,
  Department TEXT(1),
  Committee TEXT(3),
  Position TEXT(1),
  SDN TEXT(1),
  HQ_OD YESNO,
  NewOD YESNO
);
CREATE INDEX MemberComMember ON MemberCom (Mem_ID);
CREATE INDEX MemberComCommittee ON MemberCom (Committee);

-- An assignment needs its member; deleting a committee deletes its
-- assignments of both watches.
ALTER TABLE MemberCom ADD CONSTRAINT IDlist FOREIGN KEY (Mem_ID) REFERENCES Members (Mem_ID);
ALTER TABLE MemberCom ADD CONSTRAINT ComList FOREIGN KEY (Committee) REFERENCES CommDesc (Com_Code) ON DELETE CASCADE;
