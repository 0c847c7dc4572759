#pragma once

class TRaceObj {
};
