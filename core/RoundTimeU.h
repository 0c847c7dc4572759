#pragma once
// Rounding of run times to the association's time format.

// Rounds a time to d decimals as it was typed: the digits of the shortest
// text that reads back as t decide, a half going to the even digit (1.015
// to two decimals is 1.02 although its binary value lies below the half).
// Throws std::range_error for more than 20 decimals or a result that is no
// number.
double RoundTime(double t, int decimals);
