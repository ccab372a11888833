-- The reference database "hqref.mdb": headquarters tables that every program
-- of the system reads and that only a district's disbanding marks change.

-- Offices and committees by headquarters job number: the officer slates and
-- listings, the job-code import and the merit-mark committee choice.
CREATE TABLE Rosetta (
  OrgNum TEXT(5) CONSTRAINT RosettaKey PRIMARY KEY,
  OrgName TEXT(50),
  OrgPos TEXT(20),
  SDN TEXT(1),
  Forder SHORT,
  DBCode TEXT(4),
  AreaMonitor TEXT(20)
);

-- Every squadron of the organization: the member grids' squadron names, the
-- unit chooser of a new database, a district's squadron filter and the
-- history add-ins.
CREATE TABLE AllSquadrons (
  Squad_No LONG CONSTRAINT AllSquadronsKey PRIMARY KEY,
  Squad_Code TEXT(3),
  Squad_Name TEXT(40),
  Squad_District SHORT,
  Squad_Disbanded YESNO
);

-- Ranks in the rank picker's order (10 national, 7 district, 7 squadron),
-- with the codes of the headquarters files.
CREATE TABLE Rank (
  Rank_Code TEXT(2),
  Rank_Abr TEXT(8),
  Rank_Name TEXT(40),
  Rank_Order SHORT
);

-- Member type and status codes with their descriptions (history grid).
CREATE TABLE MemberType (
  Status TEXT(4),
  Description TEXT(40)
);

-- Affiliation names offered for affiliates.
CREATE TABLE Affiliates (
  AF_Ref SHORT,
  AF_Desc TEXT(20)
);

-- Courses that merit-mark recommendations name.
CREATE TABLE EdCourses (
  Course_Name TEXT(40),
  Course_Abrv TEXT(2)
);

-- The organization's web addresses: one row, one column per page.
CREATE TABLE url_list (
  helpdesk TEXT(100),
  mm_submission TEXT(100),
  mm_review TEXT(100),
  misc_docs TEXT(100),
  keelbook_update TEXT(100),
  korv_home TEXT(100),
  Utube TEXT(100),
  Course_Codes TEXT(100),
  MMtutorial TEXT(100),
  em_roster_request TEXT(100),
  historian TEXT(100)
);
