#pragma once
// The recorder's card: the folder "MARVEK/QM0/" at the root of a drive, holding the disk
// information file and one folder per song named "SONG" + a 4-character id + ".QM0".
#include "model/Song.h"

#include "foundation/MountTable.h"

#include <string>
#include <vector>

using CSongInfos = std::vector<CSong::CInfo>;

// The drive's card folder: the drive followed by "/MARVEK/QM0/".
std::string CardFolderOf(const std::string& drive);

// The drives that hold a card folder go to the candidates (emptied first), in drive-list order;
// the result is the one drive when there is exactly one, else the empty text.
std::string FindCardDrive(GT::DriveList& candidates);

// True for a path whose last component is "SONG" + 4 characters + ".QM0" (case-sensitive); the
// id is those 4 characters.
bool ParseSongFolderName(const std::string& folderPath, std::string& songId);

// Lists the card folder's readable song folders, sorted by name, and sets the current song folder
// to the one the disk information file names, else to the first readable folder in listing order.
// False when no current song folder was set; a card folder that does not exist leaves the list
// untouched.
bool ListSongs(const std::string& cardFolder, CSongInfos& songs, std::string& currentSongFolder);
