//===- LaserModel.cpp - The simulated laser: its state and its reactions ---===//
#include "laserserver/LaserModel.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Used by pulse() to turn the simulated clock into a fraction of a day: 43200000 ms adds 0.5 to
// clockBase_.
constexpr double MsPerDay = 86400000.0;

// Errors that keep the high voltage off: every lamp of the first two error bytes except the
// unused bit 5 of the first, the energy measurement and the warm gas reservoir; and overheating.
constexpr uint8_t BlockingErrors1 = 0xDF;
constexpr uint8_t BlockingErrors2 = 0x9F;
constexpr uint8_t BlockingErrors3 = 0x01;

// Of these bits, only err2_pressurelow lies inside BlockingErrors2. So low pressure switches the
// high voltage off, while a PEM error or a hot reservoir is only shown.
constexpr uint8_t err2_pressurelow = 0x10;
constexpr uint8_t err2_pemerror = 0x20;
constexpr uint8_t err2_reservoirhot = 0x40;
constexpr uint8_t err3_overtemperature = 0x01;
// The autosave bit of optionFlags. setAutoSave sets and clears it, and selectPort reads it.
constexpr uint8_t opt_autosave = 0x08;

// Gas heats with every pulse; the reservoir cools towards the room with this time constant.
constexpr double HeatPerHertz = 0.04; // kelvin per Hz at full high voltage
// CoolingSeconds is the time constant of advanceTemperature. ReservoirHot and Overtemperature are
// compared with temperature_ in checkProtection.
constexpr double CoolingSeconds = 90;
constexpr double ReservoirHot = 40;
constexpr double Overtemperature = 50;

// The control loop moves the high voltage by this share of the error at every pulse.
constexpr double LoopGain = 0.05;

// A tick that lags far behind (a stopped process) does not fire a flood of pulses.
constexpr int MaxPulsesPerStep = 100000;

// Copies at most Size-1 bytes and zero-fills the rest, so the field always ends in a zero byte.
// For example, Size 8 and "ABCDEFGHIJ" give "ABCDEFG". Size must be at least 1.
void copyText(char* Field, size_t Size, const std::string& Text)
{
    size_t n = std::min(Text.size(), Size - 1);
    std::memcpy(Field, Text.data(), n);
    std::memset(Field + n, 0, Size - n);
}

// A zero seed is replaced by the steady clock's tick count cut to 32 bits. Any other seed is used
// as given.
uint32_t seedFor(uint32_t Seed)
{
    if (Seed != 0)
        return Seed;
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

// The initializer list reads settings_ to build laser_, and laser_ to build gas_. These members
// are initialized in declaration order, so they must stay declared in that order.
LaserModel::LaserModel(const SimulatorSettings& Settings, RunRegions Regions, double ClockBase)
    : settings_(Settings), laser_(settings_.Laser), gas_(laser_), run_(Regions), clockBase_(ClockBase),
      random_(seedFor(Settings.Laser.Seed))
{
    const LaserSettings& s = laser_;
    st_.capabilityFlags = s.CapabilityFlags;
    st_.modeFlags2 = s.ModeFlags2;
    st_.errorFlags1 = s.ErrorFlags1;
    st_.errorFlags2 = s.ErrorFlags2;
    st_.errorFlags3 = s.ErrorFlags3;
    st_.optionFlags = settings_.AutoSave ? opt_autosave : 0;
    // Keeps repRate in 1..MaxRepRate, with a maximum of 0 taken as 1. A setting of 0 becomes 1,
    // which keeps 1000.0 / repRate in startFiring finite.
    st_.repRate = std::clamp<uint16_t>(s.RepRate, 1, std::max<uint16_t>(1, s.MaxRepRate));
    st_.quantity = s.Quantity;
    st_.pulseCounter = s.PulseCounter;
    st_.pressure = s.Pressure;
    st_.hvPercent = std::min<uint8_t>(s.HighVoltage, 100);
    st_.energySet = s.EnergySet;
    st_.serialNumber = s.SerialNumber;
    // Port numbers above 9 become 0, which counts as no port.
    st_.comPort = settings_.ComPort <= 9 ? settings_.ComPort : 0;
    st_.deviceVersion = s.DeviceVersion;
    st_.deviceFlags = s.DeviceFlags;
    st_.unitFlags = s.UnitFlags;
    copyText(st_.firmwareText, sizeof st_.firmwareText, s.FirmwareText);
    copyText(st_.laserType, sizeof st_.laserType, s.LaserType);
    copyText(st_.laserType2, sizeof st_.laserType2, s.LaserType2);
    hvExact_ = st_.hvPercent;
    temperature_ = s.AmbientTemperature;
    st_.gasTemperature = s.AmbientTemperature;
    // The laser is reached when a port is chosen and either any port will do (LaserPort 0) or it
    // is the laser's own port. For example, port 3 reaches a laser with LaserPort 0 but not one
    // with LaserPort 2.
    portReaches_ = st_.comPort != 0 && (s.LaserPort == 0 || st_.comPort == s.LaserPort);
    // Set directly rather than through setConnected, so construction queues no link notices.
    connected_ = portReaches_;
    setFlag(sf_online, s.StartOnline);
    warmupLeft_ = s.WarmupSeconds;
    setFlag(sf_warmup, warmupLeft_ > 0);
    // Derives sf_ready, the pressure bar and the run fields from the state set above.
    updateDerived();
}

LaserStatusCopy LaserModel::Status() const
{
    // Only stateFlags is cleared when disconnected; every other field goes out as it stands.
    LaserStatusCopy published = st_;
    // Without a laser on the port nothing of its state is known.
    if (!connected_)
        published.stateFlags = 0;
    return published;
}

// ---- Commands --------------------------------------------------------------------------------

void LaserModel::Execute(uint16_t Code, uint32_t Argument)
{
    // The server's own commands work with or without a laser.
    switch (Code) {
    case cmd_selectport: selectPort(Argument); return;
    case cmd_clientinit: Announce(); return;
    case cmd_autosave: setAutoSave(Argument != 0); return;
    // Accepted here and otherwise ignored.
    case cmd_nocommandcheck:
    case cmd_startserver: return;
    default: break;
    }
    if (Code >= cmd_extendedbase)
        return; // no laser command travels with extended data
    if (!connected_) {
        refuse();
        return;
    }
    // Handled before the online check, so a laser in manual operation can still be switched back
    // online.
    if (Code == cmd_online || Code == cmd_offline) {
        setFlag(sf_online, Code == cmd_online);
        notify(ev_device);
        return;
    }
    // In manual operation the laser takes its orders from its own keys, not from the PC.
    if (!flag(sf_online)) {
        refuse();
        return;
    }
    executeLaser(Code, Argument);
    // Re-derives the ready, gas-mode and lock flags after every laser command.
    updateDerived();
}

void LaserModel::executeLaser(uint16_t Code, uint32_t Argument)
{
    switch (Code) {
    case cmd_laseron: laserOn(); break;
    case cmd_laseroff: laserOff(); break;
    case cmd_repetition: startFiring(FireMode::Repetition); break;
    case cmd_burst: startFiring(FireMode::Burst); break;
    case cmd_watchcount: startFiring(FireMode::WatchCounter); break;
    case cmd_exttrigger: startFiring(FireMode::External); break;
    case cmd_triggeroff: stopFiring(); break;
    case cmd_reprate:
        // An argument of 0 becomes 1, and 5000 with a maximum of 200 becomes 200.
        st_.repRate = uint16_t(std::clamp<uint32_t>(Argument, 1, std::max<uint16_t>(1, laser_.MaxRepRate)));
        break;
    case cmd_quantity: st_.quantity = uint16_t(std::min<uint32_t>(Argument, 0xFFFF)); break;
    // The argument is read as signed, so any value with its top bit set presets the counter to 0.
    case cmd_presetcounter: st_.pulseCounter = std::max(0, int32_t(Argument)); break;
    case cmd_newfill: startGas(GasProcedure::NewFill); break;
    case cmd_gasmode: gasMode(Argument); break;
    case cmd_controlon:
    case cmd_controloff:
        // Without the capability, the command is ignored without a refusal.
        if (!capable(cap_energycontrol))
            break;
        st_.modeFlags = Code == cmd_controlon ? uint8_t(st_.modeFlags | mf_energycontrol)
                                              : uint8_t(st_.modeFlags & ~mf_energycontrol);
        notify(ev_device);
        break;
    case cmd_pemreset: st_.errorFlags2 &= uint8_t(~err2_pemerror); break;
    case cmd_hvup: setHighVoltage(st_.hvPercent + 1.0); break;
    case cmd_hvdown: setHighVoltage(st_.hvPercent - 1.0); break;
    // The argument is read as signed, so a negative value ends up clamped to 0 by setHighVoltage.
    case cmd_hvset: setHighVoltage(double(int32_t(Argument))); break;
    case cmd_energyup: setEnergy(st_.energySet + laser_.EnergyStep); break;
    case cmd_energydown: setEnergy(st_.energySet - laser_.EnergyStep); break;
    // The argument carries the float's raw bits. NaN or infinity is refused by setEnergy.
    case cmd_energyset: setEnergy(std::bit_cast<float>(Argument)); break;
    case cmd_adjustenergy:
        // pulse() makes the mean energy energyPerPercent() × high voltage, so this picks the
        // voltage whose mean is energySet. For example, 2 per percent and a set energy of 120 give
        // 60 %.
        if (capable(cap_energyset) && capable(cap_hvset) && energyPerPercent() > 0)
            setHighVoltage(st_.energySet / energyPerPercent());
        break;
    case cmd_shutteropen:
    case cmd_shutterclose:
        if (capable(cap_shutter))
            st_.modeFlags2 = Code == cmd_shutteropen ? uint8_t(st_.modeFlags2 | mf2_shutteropen)
                                                     : uint8_t(st_.modeFlags2 & ~mf2_shutteropen);
        break;
    case cmd_runsetup1:
    // Both setup codes arm the run the same way.
    case cmd_runsetup2: run_.SetUp(); break;
    case cmd_runcount: run_.SetCount(int32_t(Argument)); break;
    case cmd_sparkgap: sparkGap(); break;
    default: break; // unknown to this laser: the log shows it
    }
}

void LaserModel::Announce()
{
    // ev_comport always goes out first. Then the device and laser type follow if connected, or
    // ev_noconnection if not.
    notify(ev_comport);
    if (connected_) {
        notify(ev_device);
        notify(ev_lasertype);
    } else {
        notify(ev_noconnection);
    }
}

void LaserModel::selectPort(uint32_t Port)
{
    // A port above 9 is refused with the current port left as it is. ev_comport makes the client
    // show that port again.
    if (Port > 9) {
        refuse();
        notify(ev_comport);
        return;
    }
    st_.comPort = uint8_t(Port);
    portReaches_ = Port != 0 && (laser_.LaserPort == 0 || Port == laser_.LaserPort);
    // Opening a port again mends a broken link.
    linkBroken_ = false;
    // Only with autosave on is the new port marked for saving. TakeOptionsToSave later hands that
    // mark to the server.
    if (st_.optionFlags & opt_autosave)
        optionsToSave_ = true;
    notify(ev_comport);
    setConnected(portReaches_);
}

void LaserModel::setConnected(bool On)
{
    // An unchanged state sends no notices.
    if (On == connected_)
        return;
    connected_ = On;
    if (!On) {
        // The laser is out of reach: nothing keeps it firing from the PC.
        laserOff();
        notify(ev_linklost);
        notify(ev_noconnection);
    } else {
        notify(ev_linkback);
        notify(ev_device);
        notify(ev_lasertype);
    }
}

void LaserModel::setAutoSave(bool On)
{
    // The old setting decides whether switching off must also be saved.
    const bool wasOn = (st_.optionFlags & opt_autosave) != 0;
    st_.optionFlags = On ? uint8_t(st_.optionFlags | opt_autosave) : uint8_t(st_.optionFlags & ~opt_autosave);
    // The switch itself is an option: switching it off is saved too, or it would come back on.
    // Kept off, it saves nothing, although the Options dialog sends it at every OK.
    if (On || wasOn)
        optionsToSave_ = true;
}

void LaserModel::laserOn()
{
    // A laser already on or still charging takes this command silently, without a refusal.
    if (flag(sf_highvoltage) || chargeLeft_ >= 0)
        return;
    if (!flag(sf_ready) || gas_.Active() || blockingError()) {
        refuse();
        return;
    }
    // LaserOnSeconds of 0 switches the high voltage on within this call. Any other value counts
    // down in Advance.
    chargeLeft_ = laser_.LaserOnSeconds;
    advanceCharging(0);
}

void LaserModel::laserOff()
{
    // Firing stops first, so its flags and notice go out before the charge and the run are
    // cancelled.
    stopFiring();
    chargeLeft_ = -1;
    run_.Abort();
    if (flag(sf_highvoltage)) {
        setFlag(sf_highvoltage, false);
        notify(ev_device);
    }
}

void LaserModel::startFiring(FireMode Mode)
{
    if (!flag(sf_highvoltage)) {
        refuse();
        return;
    }
    if (Mode == FireMode::Burst && st_.quantity == 0) {
        refuse();
        return;
    }
    // The old mode is stopped so its mode flags are cleared before the new ones are set.
    if (mode_ != FireMode::None)
        stopFiring();
    mode_ = Mode;
    // The first pulse is due one period from now: at 50 Hz, 20 ms later.
    nextPulseMs_ = clockMs_ + 1000.0 / st_.repRate;
    if (Mode == FireMode::Burst)
        burstLeft_ = st_.quantity;
    if (Mode == FireMode::Burst || Mode == FireMode::WatchCounter)
        st_.watchCounter = 0;
    switch (Mode) {
    case FireMode::Repetition: st_.modeFlags |= mf_repetition; break;
    case FireMode::Burst: st_.modeFlags |= mf_burst; break;
    case FireMode::WatchCounter: st_.modeFlags |= mf_watchcounter; break;
    // External firing sets a state flag instead of a mode flag. advanceFiring still fires it at
    // repRate, like the other modes.
    case FireMode::External: st_.stateFlags |= sf_exttrigger; break;
    case FireMode::None: break;
    }
    setFlag(sf_firing, true);
    notify(ev_device);
}

void LaserModel::stopFiring()
{
    if (mode_ == FireMode::None)
        return;
    mode_ = FireMode::None;
    burstLeft_ = 0;
    st_.modeFlags &= uint8_t(~(mf_repetition | mf_burst | mf_watchcounter));
    setFlag(sf_exttrigger | sf_firing, false);
    notify(ev_device);
}

void LaserModel::gasMode(uint32_t Argument)
{
    // The argument must have 2 in its low byte, the gas step in the next byte, and zeros above.
    // That is (step << 8) | 2.
    if ((Argument & 0xFF) != 2 || (Argument >> 16) != 0 || !capable(cap_gashandling)) {
        refuse();
        return;
    }
    switch (uint8_t(Argument >> 8)) {
    case gas_quit:
        if (!gas_.Active()) {
            refuse();
            return;
        }
        gas_.Quit();
        notify(ev_device);
        return;
    case gas_externflushing: startGas(GasProcedure::ExternFlushing); return;
    case gas_internflushing:
        startGas(flushingVariant() ? GasProcedure::NitrogenFlushing : GasProcedure::InternFlushing);
        return;
    case gas_fillinert: startGas(GasProcedure::FillInert); return;
    case gas_nextleakstep:
        // Continue's result decides between a device notice and a refusal.
        if (gas_.Continue())
            notify(ev_device);
        else
            refuse();
        return;
    default: refuse(); return;
    }
}

void LaserModel::startGas(GasProcedure Procedure)
{
    // Unlike gasMode, this returns without a refusal when gas handling is missing. Gas is also
    // refused while the spark-gap countdown runs.
    if (!capable(cap_gashandling))
        return;
    if (!gas_.CanStart(Procedure) || sparkLeft_ >= 0) {
        refuse();
        return;
    }
    // No gas is moved under high voltage.
    laserOff();
    gas_.Start(Procedure);
    notify(ev_device);
    // Called at once, so the nitrogen flag and gauge show before the next tick.
    followNitrogen();
}

void LaserModel::setHighVoltage(double Percent)
{
    if (!capable(cap_hvset))
        return;
    // hvExact_ keeps the fraction that the control loop adds in steps of a fraction of a percent,
    // which rounding hvPercent alone would lose. For example, 49.6 is published as 50.
    hvExact_ = std::clamp(Percent, 0.0, 100.0);
    st_.hvPercent = uint8_t(std::lround(hvExact_));
}

void LaserModel::setEnergy(float Value)
{
    if (!capable(cap_energyset))
        return;
    // mf_energylocked is set by updateDerived while a run is armed, so the energy is fixed during
    // a run.
    if (!std::isfinite(Value) || (st_.modeFlags & mf_energylocked)) {
        refuse();
        return;
    }
    // Not above what full high voltage gives with a fresh fill.
    st_.energySet = std::clamp(Value, 0.0f, 2.0f * laser_.EnergyLevel);
}

void LaserModel::sparkGap()
{
    if (!capable(cap_sparkgap))
        return;
    // Refused while a spark-gap countdown or a gas procedure runs, or the laser is not ready.
    if (sparkLeft_ >= 0 || gas_.Active() || !flag(sf_ready)) {
        refuse();
        return;
    }
    laserOff();
    // While sparkLeft_ is 0 or more, updateDerived keeps sf_ready cleared.
    sparkLeft_ = laser_.SparkGapSeconds;
    notify(ev_device);
}

// ---- Time ------------------------------------------------------------------------------------

void LaserModel::Advance(uint32_t Milliseconds)
{
    // clockMs_ keeps real milliseconds for pulses, link loss and cooling. Only warm-up, charging,
    // spark gap and gas run on the TimeScale-scaled seconds.
    clockMs_ += Milliseconds;
    const double seconds = Milliseconds / 1000.0 * laser_.TimeScale;
    advanceWarmup(seconds);
    advanceCharging(seconds);
    advanceSparkGap(seconds);
    advanceGas(seconds);
    // The link goes first, so a link lost in this step has already switched the laser off before
    // any pulse fires.
    advanceLink();
    if (connected_)
        advanceFiring();
    advanceTemperature(Milliseconds);
    // Protection runs after the temperature step, so new heat can end high voltage in the same
    // call. updateDerived then reflects everything.
    checkProtection();
    updateDerived();
}

void LaserModel::advanceWarmup(double Seconds)
{
    if (!flag(sf_warmup))
        return;
    warmupLeft_ -= Seconds;
    // Sums of many small steps miss zero by a rounding error; that much is no time left.
    const bool done = warmupLeft_ <= 1e-9;
    // The floor avoids dividing by zero. With 60 s in total and 15 s left, progress is 75. It
    // stays at 99 at most until the warm-up is done.
    const double total = std::max(laser_.WarmupSeconds, 1e-9);
    uint8_t progress = done ? 100 : uint8_t(std::clamp(std::lround(100.0 * (1.0 - warmupLeft_ / total)), 0L, 99L));
    // A warm-up notice goes out only when the whole percentage changes.
    if (progress != st_.warmupProgress) {
        st_.warmupProgress = progress;
        notify(ev_warmup, progress);
    }
    if (done) {
        setFlag(sf_warmup, false);
        notify(ev_device);
    }
}

void LaserModel::advanceCharging(double Seconds)
{
    if (chargeLeft_ < 0)
        return;
    chargeLeft_ -= Seconds;
    if (chargeLeft_ > 0)
        return;
    // -1 marks no charge in progress, the value laserOn and checkProtection test with >= 0.
    chargeLeft_ = -1;
    setFlag(sf_highvoltage, true);
    notify(ev_device);
}

void LaserModel::advanceSparkGap(double Seconds)
{
    if (sparkLeft_ < 0)
        return;
    sparkLeft_ -= Seconds;
    if (sparkLeft_ > 0)
        return;
    // -1 marks no spark gap running, which updateDerived and startGas test.
    sparkLeft_ = -1;
    notify(ev_device);
}

void LaserModel::advanceGas(double Seconds)
{
    float pressure = st_.pressure;
    // gas_.Advance changes the pressure through the local copy, which is then stored back.
    if (gas_.Advance(Seconds, pressure))
        notify(ev_device);
    st_.pressure = pressure;
    followNitrogen();
}

void LaserModel::followNitrogen()
{
    const bool replacing = gas_.Active() && gas_.Running() == GasProcedure::NitrogenFlushing;
    // ended is true only on the one call where nitrogen replacing stops, so the gauge shows 100
    // just once.
    const bool ended = nitrogenReplacing_ && !replacing;
    if (replacing != nitrogenReplacing_) {
        nitrogenReplacing_ = replacing;
        st_.modeFlags2 = replacing ? uint8_t(st_.modeFlags2 | mf2_nitrogen) : uint8_t(st_.modeFlags2 & ~mf2_nitrogen);
        notify(ev_device);
    }
    // The panel shows the replacing's progress on the warm-up gauge.
    if (!(replacing || ended) || flag(sf_warmup))
        return;
    const uint8_t progress = ended ? 100 : uint8_t(gas_.PercentDone());
    if (progress != st_.warmupProgress) {
        st_.warmupProgress = progress;
        notify(ev_warmup, progress);
    }
}

void LaserModel::advanceLink()
{
    // A setting of zero or less disables link loss.
    const double after = laser_.LinkLostAfterSeconds, lostFor = laser_.LinkLostForSeconds;
    if (after <= 0)
        return;
    // The link breaks once, when the real clock passes the setting. It mends after
    // LinkLostForSeconds if that is positive, otherwise only through selectPort. For example, 30
    // and 5 give a lost link from 30 s to 35 s.
    if (!linkBrokeOnce_ && clockMs_ >= after * 1000) {
        linkBrokeOnce_ = true;
        linkBroken_ = true;
        linkBrokenAtMs_ = clockMs_;
    } else if (linkBroken_ && lostFor > 0 && clockMs_ - linkBrokenAtMs_ >= lostFor * 1000) {
        linkBroken_ = false;
    }
    // Called every step; setConnected sends notices only on a change.
    setConnected(portReaches_ && !linkBroken_);
}

void LaserModel::advanceFiring()
{
    int pulses = 0;
    // Fires every pulse that fell due since the last step, each at its scheduled time. At 100 Hz,
    // a 35 ms step fires three or four pulses.
    while (mode_ != FireMode::None && nextPulseMs_ <= clockMs_) {
        // Past the limit, the backlog is dropped and the next pulse is due one period from now.
        if (++pulses > MaxPulsesPerStep) {
            nextPulseMs_ = clockMs_ + 1000.0 / st_.repRate;
            break;
        }
        const double at = nextPulseMs_;
        nextPulseMs_ += 1000.0 / st_.repRate;
        pulse(at);
    }
    // Pulse data go out at most once per PulseNoticePeriod milliseconds.
    if (pulsesUnannounced_ && clockMs_ - lastPulseNoticeMs_ >= settings_.PulseNoticePeriod) {
        pulsesUnannounced_ = false;
        lastPulseNoticeMs_ = clockMs_;
        notify(ev_pulsedata);
    }
}

void LaserModel::pulse(double AtMs)
{
    // At full fill, EnergyLevel 100 and 50 %, the mean is 100. With EnergyNoise 2 and a draw of
    // 1.0, the pulse carries 102. A negative result is clipped to 0.
    double mean = energyPerPercent() * hvExact_;
    float energy = float(std::max(0.0, mean * (1.0 + laser_.EnergyNoise / 100.0 * noise_(random_))));
    st_.energy = energy;
    // The addition is done unsigned, so the counter wraps instead of overflowing.
    st_.pulseCounter = int32_t(uint32_t(st_.pulseCounter) + 1u);
    if (mode_ == FireMode::Burst || mode_ == FireMode::WatchCounter)
        st_.watchCounter = uint16_t(st_.watchCounter + 1);
    st_.pressure = std::max(0.0f, st_.pressure - laser_.GasLossPerPulse);

    if ((st_.modeFlags & mf_energycontrol) && energyPerPercent() > 0) {
        // Each pulse moves the voltage by LoopGain times the error in percent. A set energy of
        // 110, a pulse of 100 and 2 per percent give 10 / 2 × 0.05, that is +0.25 %.
        hvExact_ = std::clamp(hvExact_ + LoopGain * (st_.energySet - energy) / energyPerPercent(), 0.0, 100.0);
        st_.hvPercent = uint8_t(std::lround(hvExact_));
    }

    if (run_.Armed()) {
        // The time stamp is clockBase_ in days plus the pulse's fraction of a day.
        bool complete = run_.AddPulse(energy, clockBase_ + AtMs / MsPerDay);
        pulsesUnannounced_ = true;
        if (complete) {
            // The run fires its count like a burst and stops; its data go out before its end.
            stopFiring();
            // Re-derived first, so the published status carries the run's final values and a
            // lifted energy lock.
            updateDerived();
            pulsesUnannounced_ = false;
            lastPulseNoticeMs_ = clockMs_;
            notify(ev_pulsedata);
            notify(ev_runend);
        }
    }

    // After a completed run, mode_ is None, so the countdown is skipped.
    if (mode_ == FireMode::Burst && --burstLeft_ == 0)
        stopFiring();
}

void LaserModel::advanceTemperature(uint32_t Milliseconds)
{
    // Heat comes only while firing. 100 Hz at full voltage aims 4 K above ambient.
    double rate = mode_ != FireMode::None ? st_.repRate : 0;
    double target = laser_.AmbientTemperature + HeatPerHertz * rate * hvExact_ / 100.0;
    // The exponential step is exact for any step length, so a long step cannot overshoot the
    // target.
    temperature_ += (target - temperature_) * (1.0 - std::exp(-(Milliseconds / 1000.0) / CoolingSeconds));
    // Published to a tenth of a degree, so a reservoir that has settled stops changing.
    st_.gasTemperature = float(std::round(temperature_ * 10.0) / 10.0);
}

void LaserModel::checkProtection()
{
    const uint8_t before2 = st_.errorFlags2, before3 = st_.errorFlags3;
    // Low pressure is not flagged while a gas procedure moves gas.
    const bool low = !gas_.Active() && st_.pressure < laser_.MinPressure;
    st_.errorFlags2 = low ? uint8_t(st_.errorFlags2 | err2_pressurelow) : uint8_t(st_.errorFlags2 & ~err2_pressurelow);
    st_.errorFlags2 = temperature_ > ReservoirHot ? uint8_t(st_.errorFlags2 | err2_reservoirhot)
                                                  : uint8_t(st_.errorFlags2 & ~err2_reservoirhot);
    // Overtemperature is only ever set here, never cleared, so it keeps blocking the high voltage.
    if (temperature_ > Overtemperature)
        st_.errorFlags3 |= err3_overtemperature;
    if (st_.errorFlags2 != before2 || st_.errorFlags3 != before3)
        notify(ev_device);
    // A blocking error ends both a running high voltage and a charge in progress.
    if (blockingError() && (flag(sf_highvoltage) || chargeLeft_ >= 0))
        laserOff();
}

// ---- Derived state ---------------------------------------------------------------------------

void LaserModel::setFlag(uint8_t Mask, bool On)
{
    st_.stateFlags = On ? uint8_t(st_.stateFlags | Mask) : uint8_t(st_.stateFlags & ~Mask);
}

bool LaserModel::blockingError() const
{
    return (st_.errorFlags1 & BlockingErrors1) || (st_.errorFlags2 & BlockingErrors2)
           || (st_.errorFlags3 & BlockingErrors3);
}

bool LaserModel::flushingVariant() const
{
    // Decides whether internal flushing runs as nitrogen flushing instead.
    return (laser_.DeviceFlags & 0x30) == 0x30 && laser_.DeviceVersion > 184 && capable(cap_gashandling);
}

double LaserModel::energyPerPercent() const
{
    // Pulse energy grows with the high voltage and falls with the gas as it is used up.
    double gas = std::clamp(double(st_.pressure) / std::max(laser_.FillPressure, 1.0f), 0.0, 1.2);
    return laser_.EnergyLevel / 50.0 * gas;
}

void LaserModel::updateDerived()
{
    setFlag(sf_ready, !flag(sf_warmup) && sparkLeft_ < 0 && !gas_.Active());
    // Replacing the nitrogen of a laser with two laser heads keeps the laser out of gas mode,
    // so the panel shows the nitrogen state instead of a gas-mode step.
    setFlag(sf_gasmode, gas_.Active() && !nitrogenReplacing_);
    st_.gasState = gas_.GasState();
    const float fill = std::max(laser_.FillPressure, 1.0f);
    // Quarters of the fill give 0..4 and above 115 % gives 5. With a fill of 3, a pressure of 2.0
    // gives 3 and 3.5 gives 5.
    st_.pressureBar =
        st_.pressure > fill * 1.15f ? 5 : uint8_t(std::clamp(std::lround(st_.pressure * 4.0f / fill), 0L, 4L));
    // The energy lock follows the run's armed state exactly.
    st_.modeFlags = run_.Armed() ? uint8_t(st_.modeFlags | mf_energylocked) : uint8_t(st_.modeFlags & ~mf_energylocked);
    st_.intervalTotal = run_.Total();
    st_.intervalCurrent = run_.Current();
    st_.samples = run_.Samples();
    st_.deviation = run_.Deviation();
    st_.meanEnergy = run_.Mean();
    st_.selected = run_.Selected();
}

void LaserModel::notify(uint8_t Event, uint8_t Parameter)
{
    LaserNotice notice { Event, Parameter };
    // A change told twice in a row is told once.
    if (!notices_.empty() && notices_.back() == notice)
        return;
    notices_.push_back(notice);
}

// Hands over the queued notices and leaves the queue empty.
std::vector<LaserNotice> LaserModel::TakeNotices() { return std::exchange(notices_, {}); }

// Returns the save mark and clears it, so each change is saved once.
bool LaserModel::TakeOptionsToSave() { return std::exchange(optionsToSave_, false); }
