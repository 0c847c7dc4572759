#pragma once

class TServerObj {
};
