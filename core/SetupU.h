#pragma once

class TSetupObj {
};
