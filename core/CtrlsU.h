#pragma once

class TCtrlsObj {
};
