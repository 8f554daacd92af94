#!/bin/sh
# Deliberate faults (mutants), put in one at a time: each must be caught by the tests named
# beside it within 60 s of test time. Rerun after a big change of the solver or the files:
#
#   scripts/mutants.sh [NUMBER...]      # all, or the mutants with these numbers
#
# Each mutant replaces one exact text of one file (it must occur there once), rebuilds the core
# tests in $MUTANT_BUILD (default build-mutants, configured without the GUI), runs the named
# tests with a 60 s time-out and puts the file back. A mutant is caught when a named test fails
# within 60 s; the script exits 1 when one survives or its text is no longer found (then update
# the table). The first run builds the whole core (a few minutes); each mutant rebuilds what
# its file touches.
set -eu
cd "$(dirname "$0")/.."
BUILD=${MUTANT_BUILD:-build-mutants}
JOBS=${JOBS:-4}

# number # file # text # replacement # tests (ctest -R) # what it breaks
MUTANTS=$(cat <<'EOF'
1 # core/solver/chebyshev_smoother.h # x[i] += last ? d[i] + dn : d[i]; # x[i] += d[i]; # ChebyshevSmoother|MultigridPreconditioner.KeepsItsBits # the smoother's last step without its extra term (40-50 % more iterations)
2 # core/solver/multigrid_aggregation.h # if (a >= 0 && std::abs(v) > best) { # if (a > 0 && std::abs(v) > best) { # MultigridPreconditioner.KeepsItsBits # the aggregation's join test refuses aggregate 0
3 # core/solver/discretisation.cpp # d[a1] * d[a2] / (4.0 * d[axis]); # d[a1] * d[a2] / (2.0 * d[axis]); # IncompleteCholesky.CalculationsKeepTheirBits|PcgSolver # an edge conductance with factor 2 for 4 (a broken assembly)
4 # core/solver/galerkin_product.h # if (d < c) return;  // the lower half # if (d <= c) return;  // the lower half # GalerkinProduct # the coarse matrices without their diagonal
5 # core/solver/multigrid_interpolation.h # l.omega = rho > 0 ? 4.0 / 3.0 / rho : 0.0; # l.omega = rho > 0 ? 1.0 / rho : 0.0; # MultigridPreconditioner.KeepsItsBits|MultigridProblem # the interpolation's damping 1/ρ for 4/(3ρ)
6 # core/solver/pcg_solver.cpp # p[i] = z[i] + beta * p[i]; # p[i] = z[i]; # IncompleteCholesky.CalculationsKeepTheirBits # conjugate gradients become steepest descent
7 # core/solver/pcg_solver.cpp # if (withinCriteria(st, s, 1)) { # if (withinCriteria(st, s, 10)) { # IncompleteCholesky.CalculationsKeepTheirBits # the stop test ten times too loose
8 # core/solver/balance_evaluation.cpp # if (abs != 0 && sumA != 0) worst = std::max(worst, std::fabs(net) / abs); # if (abs != 0 && sumA != 0) worst = std::max(worst, net / abs); # IncompleteCholesky.CalculationsKeepTheirBits # the node divergence loses its sign
9 # core/solver/incomplete_cholesky.cpp # d[v] = dv > 0 ? std::sqrt(dv) : dv; # d[v] = dv > 0 ? dv : dv; # IncompleteCholesky|PcgSolver # the factor's pivot without its square root
10 # core/model/model_file.cpp # constexpr int kChecksumPositions = 7; # constexpr int kChecksumPositions = 6; # ModelFile # the model file's checksum mixes one position fewer
11 # core/model/two_dimensional.cpp # return store.nx() < 2 || store.ny() < 2 || store.nz() < 2; # return store.nx() < 2 || store.ny() < 2; # ThermalQuantities|Iso10211 # a model one cell thick along Z is no longer two-dimensional
12 # core/solver/zone_validation.cpp # if (store.colours[size_t(c)].zone >= 0) fail(Outcome::ZoneInSeveralZones, c, i, j, k); # if (store.colours[size_t(c)].zone > 0) fail(Outcome::ZoneInSeveralZones, c, i, j, k); # ZoneValidation # a zone colour in two zones goes unnoticed for zone 0
13 # core/solver/galerkin_product.h # if (!m_runs.empty() && (!place.fresh || count == 0)) # if (!m_runs.empty() && m_runs.back().cols + m_runs.back().count == place.cols) # GalerkinProduct # a share's run of entries goes on into a fresh chunk whose columns lie next to the last ones (its values do not)
14 # cli/option_parser.cpp # if ((!a.empty() && a[0] == '-') || m_positionals.empty()) # if (!a.empty() && a[0] == '-') # OptionParser # a command without positional arguments calls an unknown one a second model file
EOF
)

if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDA_GUI=OFF > /dev/null
fi

results=$(mktemp)
echo "$MUTANTS" | while read -r line; do
    number=${line%% # *}
    rest=${line#* # }
    file=${rest%% # *}
    rest=${rest#* # }
    text=${rest%% # *}
    rest=${rest#* # }
    replacement=${rest%% # *}
    rest=${rest#* # }
    tests=${rest%% # *}
    what=${rest#* # }
    if [ $# -gt 0 ] && ! echo " $* " | grep -q " $number "; then continue; fi
    if [ "$(grep -cF -- "$text" "$file")" != 1 ]; then
        echo "mutant $number: the text is not found once in $file: update the table" | tee -a "$results"
        continue
    fi
    cp "$file" "$file.mutant-original"
    MUTANT_TEXT=$text MUTANT_REPLACEMENT=$replacement perl -0pi -e \
        's/\Q$ENV{MUTANT_TEXT}\E/$ENV{MUTANT_REPLACEMENT}/' "$file"
    log=$BUILD/mutant-$number.log
    seconds=0
    if cmake --build "$BUILD" -j "$JOBS" > "$log" 2>&1; then
        built=$(date +%s)
        if (cd "$BUILD" && ctest -j "$JOBS" --timeout 60 -R "$tests" >> "mutant-$number.log" 2>&1); then
            result="SURVIVED"
        else
            result="caught by $(grep -E '[*][*][*]' "$log" | grep -oE '[A-Za-z0-9_/]+[.][A-Za-z0-9_/]+' | head -1)"
        fi
        seconds=$(($(date +%s) - built))
        [ "$seconds" -gt 60 ] && result="SURVIVED 60 s ($result)"
    else
        result="caught by the compiler"
    fi
    mv "$file.mutant-original" "$file"
    printf 'mutant %2s %3s s  %s: %s\n' "$number" "$seconds" "$what" "$result" | tee -a "$results"
done
# Rebuild the untouched sources, so that the next run starts from them.
cmake --build "$BUILD" -j "$JOBS" > /dev/null 2>&1 || true
status=0
grep -q "SURVIVED\|not found" "$results" && status=1
rm -f "$results"
exit $status
