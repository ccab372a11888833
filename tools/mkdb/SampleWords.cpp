/*
 * Supplies the made-up words of the sample databases as constant lists and has no logic of its
 * own. The include of the header is essential: a const object at namespace scope is private to its
 * source file unless an earlier declaration says extern, so without it other files could not link
 * to the lists. The lists are filled at program start, in no set order relative to globals of
 * other files, so such a global must not read them in its own initializer. Samples are meant to
 * repeat for a given seed, so adding, removing or reordering entries can change what a seed
 * yields.
 */
#include "tools/mkdb/SampleWords.h"

namespace mkdb::words {

// The 38 names here and the 37 of femaleFirst make 75 first names. Against the 60 entries of
// lastNames that gives 75 times 60 = 4500 pairs of first and last name, so a sample near the limit
// of 90000 members has to repeat pairs, and a name alone cannot identify a member.
const QStringList maleFirst {QStringLiteral("Aldous"), QStringLiteral("Barnaby"), QStringLiteral("Casimir"),
    QStringLiteral("Dorian"), QStringLiteral("Ewald"), QStringLiteral("Fenwick"), QStringLiteral("Gideon"),
    QStringLiteral("Hollis"), QStringLiteral("Ignatius"), QStringLiteral("Jasper"),
    QStringLiteral("Kendrick"), QStringLiteral("Leopold"), QStringLiteral("Malcolm"),
    QStringLiteral("Nathaniel"), QStringLiteral("Oswin"), QStringLiteral("Percival"),
    QStringLiteral("Quentin"), QStringLiteral("Roderick"), QStringLiteral("Silas"),
    QStringLiteral("Thaddeus"), QStringLiteral("Ulric"), QStringLiteral("Virgil"), QStringLiteral("Wendell"),
    QStringLiteral("Ambrose"), QStringLiteral("Bertram"), QStringLiteral("Cornelius"),
    QStringLiteral("Desmond"), QStringLiteral("Elmer"), QStringLiteral("Florian"),
    QStringLiteral("Granville"), QStringLiteral("Horace"), QStringLiteral("Lucian"),
    QStringLiteral("Mortimer"), QStringLiteral("Osgood"), QStringLiteral("Rupert"),
    QStringLiteral("Sterling"), QStringLiteral("Tobias"), QStringLiteral("Winslow")};

// None of these names is also in maleFirst, so a first name shows which list it came from. A new
// entry has to be checked against the other list to keep it so.
const QStringList femaleFirst {QStringLiteral("Adelaide"), QStringLiteral("Beatrix"),
    QStringLiteral("Clementine"), QStringLiteral("Delphine"), QStringLiteral("Eudora"),
    QStringLiteral("Florence"), QStringLiteral("Georgina"), QStringLiteral("Henrietta"),
    QStringLiteral("Imogen"), QStringLiteral("Josephine"), QStringLiteral("Kathleen"),
    QStringLiteral("Lavinia"), QStringLiteral("Marigold"), QStringLiteral("Nerissa"),
    QStringLiteral("Ottilie"), QStringLiteral("Philippa"), QStringLiteral("Rosalind"),
    QStringLiteral("Seraphina"), QStringLiteral("Theodora"), QStringLiteral("Ursula"),
    QStringLiteral("Verity"), QStringLiteral("Winifred"), QStringLiteral("Agatha"),
    QStringLiteral("Bernadette"), QStringLiteral("Cordelia"), QStringLiteral("Dorothea"),
    QStringLiteral("Euphemia"), QStringLiteral("Gwendolyn"), QStringLiteral("Harriet"),
    QStringLiteral("Leonora"), QStringLiteral("Millicent"), QStringLiteral("Octavia"),
    QStringLiteral("Prudence"), QStringLiteral("Rowena"), QStringLiteral("Sybil"), QStringLiteral("Tabitha"),
    QStringLiteral("Wilhelmina")};

// The last three entries carry an apostrophe, inner spaces and a period. Code that handles these
// names must not split them at spaces, and SQL text in single quotes has to double the apostrophe
// of O'Halloran, or the literal would end after the O.
const QStringList lastNames {QStringLiteral("Abernathy"), QStringLiteral("Blackwood"),
    QStringLiteral("Cresswell"), QStringLiteral("Dunmore"), QStringLiteral("Eastbrook"),
    QStringLiteral("Fairweather"), QStringLiteral("Gallowglass"), QStringLiteral("Hazelrigg"),
    QStringLiteral("Inglethorp"), QStringLiteral("Jessamy"), QStringLiteral("Kettleby"),
    QStringLiteral("Larkspur"), QStringLiteral("Merriwether"), QStringLiteral("Northcott"),
    QStringLiteral("Oakenshaw"), QStringLiteral("Pendlebury"), QStringLiteral("Quarrington"),
    QStringLiteral("Ravensworth"), QStringLiteral("Saltonstall"), QStringLiteral("Thistlewood"),
    QStringLiteral("Underhay"), QStringLiteral("Vanstone"), QStringLiteral("Wetherby"),
    QStringLiteral("Yelverton"), QStringLiteral("Ashgrove"), QStringLiteral("Bramblecombe"),
    QStringLiteral("Copperthwaite"), QStringLiteral("Drinkwater"), QStringLiteral("Elderkin"),
    QStringLiteral("Foxcroft"), QStringLiteral("Gildersleeve"), QStringLiteral("Holloway"),
    QStringLiteral("Kingsmill"), QStringLiteral("Lindqvist"), QStringLiteral("Marchbanks"),
    QStringLiteral("Nettleship"), QStringLiteral("Ormerod"), QStringLiteral("Pettigrew"),
    QStringLiteral("Rainsford"), QStringLiteral("Shackleford"), QStringLiteral("Tremayne"),
    QStringLiteral("Umfreville"), QStringLiteral("Winterbottom"), QStringLiteral("Yardley"),
    QStringLiteral("Birchenough"), QStringLiteral("Coldwell"), QStringLiteral("Dewhurst"),
    QStringLiteral("Fenwright"), QStringLiteral("Greenhalgh"), QStringLiteral("Heathcote"),
    QStringLiteral("Lockwood"), QStringLiteral("Mossop"), QStringLiteral("Pickersgill"),
    QStringLiteral("Rushworth"), QStringLiteral("Stainforth"), QStringLiteral("Threlkeld"),
    QStringLiteral("Whitlock"), QStringLiteral("O'Halloran"), QStringLiteral("Van der Zee"),
    QStringLiteral("St. Clair")};

// These are three to five letters long and are not tied to a particular first name, so they go
// with either list of first names.
const QStringList nicknames {QStringLiteral("Skip"), QStringLiteral("Sandy"), QStringLiteral("Kit"),
    QStringLiteral("Bunny"), QStringLiteral("Chip"), QStringLiteral("Dusty"), QStringLiteral("Tiny"),
    QStringLiteral("Red"), QStringLiteral("Mac"), QStringLiteral("Dot")};

// Only the name part of a street; the kind comes from streetKinds. The 24 names and 8 kinds
// combine to 192 streets, such as "Binnacle Road", so larger samples need house numbers to tell
// addresses apart.
const QStringList streets {QStringLiteral("Binnacle"), QStringLiteral("Capstan"), QStringLiteral("Foghorn"),
    QStringLiteral("Gunwale"), QStringLiteral("Halyard"), QStringLiteral("Jibsheet"),
    QStringLiteral("Keelson"), QStringLiteral("Lanyard"), QStringLiteral("Mizzen"), QStringLiteral("Oarlock"),
    QStringLiteral("Pintle"), QStringLiteral("Quarterdeck"), QStringLiteral("Ratline"),
    QStringLiteral("Sternpost"), QStringLiteral("Tiller"), QStringLiteral("Windlass"),
    QStringLiteral("Bowsprit"), QStringLiteral("Crosstree"), QStringLiteral("Davit"),
    QStringLiteral("Fairlead"), QStringLiteral("Gangway"), QStringLiteral("Hawsepipe"),
    QStringLiteral("Mooring"), QStringLiteral("Scupper")};

// Kinds are written out in full, without abbreviations, and carry no leading space; whoever joins
// one to a street name adds the space.
const QStringList streetKinds {QStringLiteral("Road"), QStringLiteral("Lane"), QStringLiteral("Way"),
    QStringLiteral("Street"), QStringLiteral("Drive"), QStringLiteral("Court"), QStringLiteral("Avenue"),
    QStringLiteral("Terrace")};

// Town names only, with no state or postal code. Several consist of two words, and the longest,
// "Spindrift Village", takes 17 characters, which a column holding a town has to fit.
const QStringList towns {QStringLiteral("Pebblecombe"), QStringLiteral("Westerly Reach"),
    QStringLiteral("Gannet Rock"), QStringLiteral("Millbourne"), QStringLiteral("Saltwick"),
    QStringLiteral("Harrowmere"), QStringLiteral("Brinecliff"), QStringLiteral("Dunlin Ferry"),
    QStringLiteral("Oystercatch"), QStringLiteral("Fathom Hollow"), QStringLiteral("Kelpford"),
    QStringLiteral("Larchmouth"), QStringLiteral("Spindrift Village"), QStringLiteral("North Tidewell"),
    QStringLiteral("South Tidewell"), QStringLiteral("Eelgrass Point")};

// No town here is also in towns, so an address that takes its town from this list differs from one
// drawn from the other. Keep the two lists disjoint when adding entries.
const QStringList awayTowns {QStringLiteral("Palmetto Sands"), QStringLiteral("Coquina Key"),
    QStringLiteral("Sunward Isle"), QStringLiteral("Pelican Shores"), QStringLiteral("Mangrove Bend")};

// With 20 names, a sample of more than 20 boats has to repeat some, so a boat name is no key.
// "Anchor's Aweigh" has an apostrophe and needs the same care in SQL text as O'Halloran.
const QStringList boatNames {QStringLiteral("Wandering Gull"), QStringLiteral("Second Wind"),
    QStringLiteral("Tide Dancer"), QStringLiteral("Salt Whisper"), QStringLiteral("Blue Heron"),
    QStringLiteral("Knot Working"), QStringLiteral("Sea Biscuit II"), QStringLiteral("Quiet Harbor"),
    QStringLiteral("Morning Star"), QStringLiteral("Puffin"), QStringLiteral("Reel Therapy"),
    QStringLiteral("Windward Dream"), QStringLiteral("Anchor's Aweigh"), QStringLiteral("Slow Current"),
    QStringLiteral("Celestial"), QStringLiteral("Marlinspike"), QStringLiteral("Halcyon Days"),
    QStringLiteral("Cormorant"), QStringLiteral("Lucky Lady"), QStringLiteral("Starboard Light")};

// This list and engines do not run in parallel: Canoe is the tenth entry here, while Paddle is the
// seventh of only seven there. One index must not be used for both.
const QStringList boatTypes {QStringLiteral("Sloop"), QStringLiteral("Ketch"), QStringLiteral("Trawler"),
    QStringLiteral("Cabin Cruiser"), QStringLiteral("Runabout"), QStringLiteral("Catamaran"),
    QStringLiteral("Center Console"), QStringLiteral("Pontoon"), QStringLiteral("Cutter"),
    QStringLiteral("Canoe")};

// Free text rather than a number and a unit: some entries end in "hp", others in a bare number,
// and Paddle has neither, so power cannot be parsed from them uniformly. The longest entries have
// 15 characters.
const QStringList engines {QStringLiteral("Outboard 90 hp"), QStringLiteral("Outboard 150 hp"),
    QStringLiteral("Diesel 40 hp"), QStringLiteral("Twin diesel 300"), QStringLiteral("Aux diesel 21"),
    QStringLiteral("Inboard 250 hp"), QStringLiteral("Paddle")};

// Each entry is a complete sentence with its final period, and none uses a name or a pronoun, so
// it can stand for whichever member it is given to.
const QStringList services {QStringLiteral("Coordinated the spring boating course and its classroom."),
    QStringLiteral("Edited the monthly newsletter and kept the mailing list current."),
    QStringLiteral("Ran the vessel safety check station at the town landing all season."),
    QStringLiteral("Organized the change of watch dinner and the summer rendezvous."),
    QStringLiteral("Kept the unit's library of charts and course materials in order."),
    QStringLiteral("Led the cooperative charting team on three survey days."),
    QStringLiteral("Served as proctor for every advanced grade examination this year.")};

// Every entry is a real choice; a member without a choice needs an empty value, which is not in
// this list.
const QStringList dinners {
    QStringLiteral("Fish"), QStringLiteral("Chicken"), QStringLiteral("Vegetarian"), QStringLiteral("Beef")};

} // namespace mkdb::words
