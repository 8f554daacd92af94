#pragma once
// The program parameter file Kerno.prm.
#include <string>
#include <string_view>

#include "core/model/file_result.h"
#include "core/model/parameter_set.h"

namespace velda {

/// Applies the lines of a parameter file to `params`: later lines override earlier ones, lines
/// that do not parse and unknown keys are skipped. A value that makes no sense (a capacity or
/// iteration count below 1, more faces than kMaxFaces, a grid unit ≤ 0, a negative stop
/// criterion, decimals outside 0..kMaxDecimals, a line width outside 1..kMaxLineWidth (0 allowed
/// for the first increments), a flag other than 0 or 1, a real beyond float range) gives its
/// field the built-in default, so that a bad file cannot break every model or make a report or
/// picture without end.
void applyParameterText(ParameterSet& params, std::string_view bytes);

/// Reads a parameter file over `params`; cannot open (and `params` unchanged) when it cannot be
/// read.
FileResult readParameterFile(ParameterSet& params, const std::string& path);

/// The 35 lines of a parameter file (36 with a thread count), CR LF line ends.
std::string parameterFileText(const ParameterSet& params);

/// Writes the parameter file through a temporary file beside it; cannot write with the reason
/// when that fails.
FileResult writeParameterFile(const ParameterSet& params, const std::string& path);

/// Where the parameter file is read from at start-up, in order: the program folder's, then the
/// user's configuration folder's ($XDG_CONFIG_HOME/velda, else ~/.config/velda) when present.
std::string programParameterPath(const std::string& programFolder);
std::string userParameterPath();

/// Reads the built-in defaults, then the program folder's file, then the user's.
ParameterSet loadParameters(const std::string& programFolder);

/// Writes the parameters at exit: to the user's file when it exists (it is read last), else to
/// the program folder when that is writable and no system installation's data folder
/// (`isSharedDataFolder`), else to the user's configuration folder. Done with
/// `path` the file written; cannot write (message 1013, the changed defaults are lost, and the
/// reason of the last attempt) when neither could be written.
FileResult saveParameters(const ParameterSet& params, const std::string& programFolder);

}  // namespace velda
