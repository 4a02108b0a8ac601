// The start of an OpenMP program's team, linked only into the OpenMP
// programs (it is built with the OpenMP run time).
#pragma once

// Chooses the team (support/team_size) and gives its size to the OpenMP run
// time, unless OMP_NUM_THREADS decides it. Call once at start-up, before the
// first parallel region; from then on OpenMpTeam holds the size and why.
void openmp_team_start();
