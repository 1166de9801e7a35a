#pragma once

// When the fields of a form validate themselves.
enum class AppFormAutoValidateMode {
    // only when the form asks (validate, submit)
    disabled,
    // each field when it starts and after each of its changes
    always,
    // each field after each of its changes
    onUserInteraction,
    // like disabled until the first submit; from then on every change of any
    // field re-validates all fields, until resetAutoValidateState
    afterSubmit,
};
