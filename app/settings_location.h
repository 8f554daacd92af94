#pragma once
// Where the program keeps its settings (the recent files, the printer set-up): in the user's
// configuration folder "velda" beside Kerno.prm ($XDG_CONFIG_HOME/velda/VELDA.conf). Earlier
// versions kept them in a folder "VELDA" of their own; what is there is taken over once, into a
// settings file that has nothing yet, and the old file is left as it was.

namespace velda {

/// Names the program for QSettings and takes the settings of the old folder over when the new
/// file has none. Called once at start-up, before anything reads a setting.
void useSettingsFolder();

}  // namespace velda
