#pragma once

class TGamesObj {
};
